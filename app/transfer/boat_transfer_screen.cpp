/*
 * Lays out the page for handing over a boat: header and export part for a known boat, then the
 * import part and a short guide. The constructor makes one TransferProgress and gives it to both
 * sections, so they report through the same object. When the import section signals a new boat,
 * the page is popped with that boat's id as its result. Texts are picked once for the language
 * given, while the boat icon is drawn again on each theme change.
 */
#include "app/transfer/boat_transfer_screen.h"

#include "app/core/texts.h"
#include "app/transfer/transfer_export_section.h"
#include "app/transfer/transfer_import_section.h"
#include "app/transfer/transfer_progress_line.h"
#include "app/ui/app_theme.h"
#include "app/ui/centred_list.h"
#include "app/ui/page_frame.h"
#include "app/ui/fleet_icons.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/theme_controller.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace pelorin {

BoatTransferScreen::BoatTransferScreen(qint64 boatId, QString boatName, std::optional<QString> vesselType,
                                       QString language, QWidget* parent)
    : QWidget(parent), m_boatId(boatId), m_boatName(std::move(boatName)), m_vesselType(std::move(vesselType)),
      m_language(std::move(language)), m_progress(new TransferProgress(this))
{
    setObjectName(QStringLiteral("boatTransferScreen"));
    const PageFrame frame = addPageFrame(this, 700, QMargins(16, 16, 16, 24));
    frame.bar->setTitle(pickText(m_language, "Μεταφορά Σκάφους", "Boat Transfer"));
    CentredList* list = frame.list;
    QWidget* canvas = list->widget();
    QVBoxLayout* column = list->column();
    column->setSpacing(20);

    // With an id of 0 or less the page only imports: m_export stays null and the column starts
    // with the import section.
    if (m_boatId > 0) {
        column->addWidget(buildBoatHeader(canvas));
        m_export = new TransferExportSection(m_boatId, m_boatName, m_language, m_progress, canvas);
        column->addWidget(m_export);
    }
    m_import = new TransferImportSection(m_language, m_progress, canvas);
    // The id travels as a qint64 inside the QVariant, so whoever opened the page has to read it
    // back as that type.
    connect(m_import, &TransferImportSection::imported, this,
            [this](qint64 newBoatId) { RootNavigator::of(this).popPage(this, QVariant(newBoatId)); });
    column->addWidget(m_import);
    column->addWidget(buildExplanation(canvas));
    // Takes up the spare height, so the cards keep to the top instead of spreading out.
    column->addStretch(1);
}

QWidget* BoatTransferScreen::buildBoatHeader(QWidget* parent) const
{
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("selectedBoat"));
    card->setProperty("card", true);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);
    auto* icon = new QLabel(card);
    // Captures the label and a copy of the type, not the screen, so it can run again later without
    // reading any member.
    const auto paintIcon = [icon, type = m_vesselType] {
        icon->setPixmap(
            fleetPixmap(_getBoatIcon(type), 36, AppTheme::current().scheme.primary, icon->devicePixelRatioF()));
    };
    // Needed for the first picture, since the signal connected next only tells of later changes.
    paintIcon();
    // The icon is the context object: the connection ends with the label, so the captured pointer
    // is not used after its deletion.
    connect(&ThemeController::instance(), &ThemeController::changed, icon, paintIcon);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(plainLabel(pickText(m_language, "Επιλεγμένο σκάφος", "Selected boat"), 13, 400,
                                &ColorScheme::onSurfaceVariant, card));
    QLabel* name = plainLabel(m_boatName, 22, 700, &ColorScheme::onSurface, card);
    name->setObjectName(QStringLiteral("selectedBoatName"));
    texts->addWidget(name);
    if (m_vesselType)
        texts->addWidget(plainLabel(*m_vesselType, 14, 400, &ColorScheme::onSurfaceVariant, card));
    // The text layout was made without a parent and gets its owner here; the stretch of 1 gives it
    // the width the icon leaves.
    row->addLayout(texts, 1);
    return card;
}

QWidget* BoatTransferScreen::buildExplanation(QWidget* parent) const
{
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("transferExplanation"));
    card->setProperty("card", true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    column->addWidget(
        plainLabel(pickText(m_language, "Πώς λειτουργεί", "How it works"), 16, 700, &ColorScheme::onSurface, card));
    QLabel* steps = plainLabel(pickText(m_language,
                                        "1. Δημιούργησε το .boatbackup με ισχυρό κωδικό.\n"
                                        "2. Στείλε το αρχείο στον παραλήπτη.\n"
                                        "3. Πες τον κωδικό τηλεφωνικά (ΟΧΙ στο ίδιο email).\n"
                                        "4. Ο παραλήπτης κάνει import με τον κωδικό.",
                                        "1. Create the .boatbackup with a strong password.\n"
                                        "2. Send the file to the recipient.\n"
                                        "3. Tell the password by phone (NOT in the same email).\n"
                                        "4. The recipient imports with the password."),
                               14, 400, &ColorScheme::onSurfaceVariant, card);
    // Without wrapping, the longest step would set the card's minimum width.
    steps->setWordWrap(true);
    column->addWidget(steps);
    return card;
}

} // namespace pelorin
