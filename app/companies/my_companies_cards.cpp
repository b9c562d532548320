/*
 * Builds the two kinds of card on the companies screen, complete with their buttons, in their
 * constructors. The cards change no records themselves: a press either leaves as a signal for the
 * screen to act on, or pushes another screen straight from the card. Texts, colours and icon sizes
 * are settled at construction, so a change of language, theme or company data shows once new cards
 * are built.
 */
#include "app/companies/my_companies_cards.h"

#include "app/ui/button_text.h"

#include "app/companies/company_icons.h"
#include "app/companies/company_ledger_screen.h"
#include "app/companies/company_rules.h"
#include "app/companies/company_tax_report_screen.h"
#include "app/core/texts.h"
#include "app/ui/app_theme.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

QPushButton* companiesCardButton(const QString& objectName, const QString& label, bool outlined, QWidget* parent)
{
    auto* button = new QPushButton(buttonText(label), parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    // Set before the button is first shown: a style sheet that selects on a dynamic property is
    // not applied again by itself when the property changes later.
    button->setProperty("outlined", outlined);
    return button;
}

} // namespace

MyCompaniesLookupCard::MyCompaniesLookupCard(const QString& language, QWidget* parent) : QFrame(parent)
{
    const AppTheme theme = AppTheme::current();
    // The lambda borrows language by reference, so it must not outlive this constructor, for
    // instance in a connection.
    const auto text = [&language](const char* greek, const char* english) {
        return pickText(language, greek, english);
    };
    QFrame* card = this;
    card->setObjectName(QStringLiteral("companyLookupCard"));
    card->setProperty("card", true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(8);
    auto* heading = new QHBoxLayout;
    auto* icon = new QLabel(card);
    icon->setPixmap(companySignPixmap(CompanySign::Office, 26, theme.scheme.primary, devicePixelRatioF()));
    heading->addWidget(icon);
    // The stretch of 1 gives the heading the width the icon leaves.
    heading->addWidget(plainLabel(text("Προσθήκη εταιρείας", "Add a company"), 17, 700, theme.scheme.onSurface, card),
                       1);
    column->addLayout(heading);
    QLabel* intro = plainLabel(text("Βρες τα στοιχεία με το ΑΦΜ μέσω VIES και συμπλήρωσε όσα λείπουν.",
                                    "Look up VAT details via VIES and complete any missing fields."),
                               13, 400, theme.scheme.onSurfaceVariant, card);
    intro->setWordWrap(true);
    column->addWidget(intro);
    // Left to right is just the starting direction: the screen gets this layout through buttons()
    // and turns it to top to bottom in a narrow window.
    auto* buttons = new QBoxLayout(QBoxLayout::LeftToRight);
    buttons->setSpacing(8);
    m_buttons = buttons;
    QPushButton* lookup = companiesCardButton(QStringLiteral("vatLookupButton"),
                                              text("Αναζήτηση ΑΦΜ μέσω VIES", "VAT lookup via VIES"), false, card);
    lookup->setIcon(QIcon(companySignPixmap(CompanySign::Search, 18, theme.scheme.onPrimary, devicePixelRatioF())));
    // Signal to signal: the card passes the press on and the screen decides what opens.
    connect(lookup, &QPushButton::clicked, this, &MyCompaniesLookupCard::lookupRequested);
    buttons->addWidget(lookup);
    QPushButton* manual = companiesCardButton(QStringLiteral("manualCompanyButton"),
                                              text("Χειροκίνητη καταχώριση", "Enter company manually"), true, card);
    connect(manual, &QPushButton::clicked, this, &MyCompaniesLookupCard::manualRequested);
    buttons->addWidget(manual);
    // Takes up the spare room at the end, so the buttons stay at the left instead of spreading
    // out.
    buttons->addStretch(1);
    column->addLayout(buttons);
}

MyCompaniesCompanyCard::MyCompaniesCompanyCard(const Company& company, int index, const QString& language,
                                               QWidget* parent)
    : QFrame(parent)
{
    const AppTheme theme = AppTheme::current();
    const auto text = [&language](const char* greek, const char* english) {
        return pickText(language, greek, english);
    };
    QFrame* card = this;
    // The index makes the name unique within one list: the first company gets companyCard0, the
    // second companyCard1.
    card->setObjectName(QStringLiteral("companyCard%1").arg(index));
    card->setProperty("card", true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(6);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(12);
    auto* icon = new QLabel(card);
    icon->setObjectName(QStringLiteral("companyIcon"));
    // The icon follows the legal form: companyIconKind() sorts the form into a kind and
    // companySignFor() picks the sign for it.
    icon->setPixmap(companySignPixmap(companySignFor(companyIconKind(company.legalForm)), 30, theme.scheme.primary,
                                      devicePixelRatioF()));
    // Aligned to the top, the icon stays beside the first line when a long name wraps.
    heading->addWidget(icon, 0, Qt::AlignTop);
    QLabel* title = plainLabel(company.name, 17, 700, theme.scheme.onSurface, card);
    title->setObjectName(QStringLiteral("companyName"));
    title->setWordWrap(true);
    heading->addWidget(title, 1);
    column->addLayout(heading);
    for (const QString& line : companyCardLines(company, language)) {
        QLabel* detail = plainLabel(line, 13, 400, theme.scheme.onSurfaceVariant, card);
        detail->setWordWrap(true);
        column->addWidget(detail);
    }
    // Trimmed, so a tax ID of spaces counts as missing too.
    if (company.taxId.trimmed().isEmpty()) {
        QLabel* note = plainLabel(text("Δεν έχει καταχωριστεί ΑΦΜ. Συμπλήρωσε τα στοιχεία στην Επεξεργασία.",
                                       "No tax ID saved. Complete the details in Edit."),
                                  13, 600, theme.scheme.error, card);
        note->setObjectName(QStringLiteral("noTaxIdNote"));
        note->setWordWrap(true);
        column->addWidget(note);
    }
    // Two by two, so the row fits a narrow window as well.
    auto* buttons = new QGridLayout;
    buttons->setSpacing(8);
    QPushButton* links = companiesCardButton(QStringLiteral("companyLinksButton"),
                                             text("Σκάφη & Οχήματα", "Boats & Vehicles"), true, card);
    // company is captured by value: the reference given to the constructor need not live as long
    // as the card, and a press can come much later.
    connect(links, &QPushButton::clicked, this,
            [this, company] { RootNavigator::of(this).push(new CompanyLedgerScreen(company.id, company.name)); });
    buttons->addWidget(links, 0, 0);
    QPushButton* editButton = companiesCardButton(QStringLiteral("editCompanyButton"), text("Επεξεργασία", "Edit"),
                                                  true, card);
    // The signal carries no company; the screen binds the right one when it connects the card.
    connect(editButton, &QPushButton::clicked, this, &MyCompaniesCompanyCard::editRequested);
    buttons->addWidget(editButton, 0, 1);
    QPushButton* vies = companiesCardButton(QStringLiteral("updateViaViesButton"),
                                            text("Ενημέρωση VIES", "Update via VIES"), true, card);
    connect(vies, &QPushButton::clicked, this, &MyCompaniesCompanyCard::viesUpdateRequested);
    buttons->addWidget(vies, 1, 0);
    QPushButton* tax = companiesCardButton(QStringLiteral("companyTaxReportButton"),
                                           text("Φορολογική αναφορά", "Tax report"), true, card);
    // Just the id goes along, so the report loads the company itself instead of relying on this
    // card's copy.
    connect(tax, &QPushButton::clicked, this,
            [this, company] { RootNavigator::of(this).push(new CompanyTaxReportScreen(company.id)); });
    buttons->addWidget(tax, 1, 1);
    QPushButton* share = companiesCardButton(QStringLiteral("shareCompanyButton"),
                                             text("Αποστολή στοιχείων", "Share details"), true, card);
    connect(share, &QPushButton::clicked, this, &MyCompaniesCompanyCard::shareRequested);
    buttons->addWidget(share, 2, 0);
    QPushButton* remove = companiesCardButton(QStringLiteral("deleteCompanyButton"), text("Διαγραφή", "Delete"), true,
                                              card);
    remove->setProperty("destructive", true);
    // Both %1 take the same value, so the text and the border get the theme's error colour. A
    // style sheet set on the widget itself wins over one from the application.
    remove->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border-color: %1; }").arg(theme.scheme.error.name()));
    connect(remove, &QPushButton::clicked, this, &MyCompaniesCompanyCard::deleteRequested);
    buttons->addWidget(remove, 2, 1);
    column->addLayout(buttons);
}

} // namespace pelorin
