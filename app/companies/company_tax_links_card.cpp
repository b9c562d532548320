/*
 * Builds the card of links to official sites, folded into an expandable section. Each table entry
 * becomes a flat button in the chosen language, and a click passes its address to the caller's
 * callback, so how a page is opened is left to the caller.
 */
#include "app/companies/company_tax_links_card.h"

#include "app/companies/company_tax_icons.h"
#include "app/companies/company_tax_report_cards.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"

#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// Both languages are held as plain literals, and the choice between them is made when the card is
// built.
struct TaxOfficialLink {
    const char* id;
    const char* greek;
    const char* english;
    const char* address;
};

const TaxOfficialLink kTaxOfficialLinks[] = {
    {"taxLinkVat", "Δηλώσεις ΦΠΑ – ΑΑΔΕ", "VAT returns – AADE", "https://www.aade.gr/diloseis-fpa-vies"},
    {"taxLinkMydata", "Παραστατικά – myDATA", "Invoices – myDATA", "https://www.aade.gr/mydata-ilektronika-biblia"},
    {"taxLinkIncomeTax", "Δήλωση Ν, Ε3 και οδηγίες", "N, E3 forms and guidance",
     "https://www.aade.gr/dilosi-forologias-eisodimatos-nomikon-prosopon-ontotiton"},
    {"taxLinkRegistry", "Στοιχεία εταιρείας – ΓΕΜΗ", "Company registry – GEMI", "https://www.businessportal.gr/"},
};

} // namespace

QWidget* taxOfficialSourcesCard(const QString& language, const std::function<void(const QUrl&)>& open, QWidget* parent)
{
    // Read once: the colours go into the icons and style sheets as fixed values, so a theme change
    // shows only in a newly built card.
    const AppTheme theme = AppTheme::current();
    QFrame* card = taxCardFrame(QStringLiteral("taxOfficialSourcesCard"), parent);
    auto* links = new QWidget(card);
    auto* column = new QVBoxLayout(links);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    for (const TaxOfficialLink& link : kTaxOfficialLinks) {
        auto* entry = new QPushButton(taxSignIcon(TaxSign::OpenInNew, 18, theme.scheme.primary),
                                      buttonText(pickText(language, link.greek, link.english)), links);
        // The id names the widget and is not shown, so it stays the same in both languages.
        entry->setObjectName(QLatin1String(link.id));
        entry->setCursor(Qt::PointingHandCursor);
        entry->setStyleSheet(
            QStringLiteral("QPushButton { border: none; background: transparent; color: %1; text-align: left;"
                           " padding: 8px 0; font-size: 14px; }")
                .arg(theme.scheme.primary.name()));
        const QUrl address(QString::fromLatin1(link.address));
        // The callback and the address are copied into the lambda, as the click comes long after
        // this function's locals are gone. Naming the card as context ends the connection when the
        // card is destroyed.
        QObject::connect(entry, &QPushButton::clicked, card, [open, address] { open(address); });
        column->addWidget(entry);
    }
    taxCardColumn(card)->addWidget(
        taxExpandable(QStringLiteral("taxOfficialSources"), pickText(language, "Επίσημες πηγές", "Official sources"),
                      pickText(language, "ΑΑΔΕ, myDATA και ΓΕΜΗ", "AADE, myDATA and GEMI"), links, card));
    return card;
}

} // namespace pelorin
