/*
 * Builds the card shown in place of the finances when the picked boat is not among the loaded
 * ones. It offers the loaded boats in a picker and passes the choice to the screen's setBoat,
 * which leads to a rebuild of the page.
 */
#include "app/boat_finances/boat_finances_missing_boat.h"

#include "app/boat_finances/boat_finances_screen.h"
#include "app/core/texts.h"
#include "app/finance/boat_finances_pieces.h"
#include "app/ui/app_theme.h"
#include "app/ui/plain_label.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace pelorin {

QWidget* buildMissingBoatPage(const FinancePageContext& context, QWidget* parent)
{
    const QString& lang = context.language;
    const AppTheme theme = AppTheme::current();
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("missingBoatPage"));
    card->setProperty("card", true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    QLabel* gone = plainLabel(pickText(lang, "Το σκάφος δεν είναι πια διαθέσιμο.", "The boat is no longer available."),
                              16, 600, theme.scheme.onSurface, card);
    gone->setObjectName(QStringLiteral("missingBoatText"));
    gone->setWordWrap(true);
    column->addWidget(gone);
    column->addWidget(
        plainLabel(pickText(lang, "Διάλεξε σκάφος", "Choose a boat"), 13, 600, theme.scheme.onSurfaceVariant, card));
    auto* picker = new QComboBox(card);
    picker->setObjectName(QStringLiteral("missingBoatPicker"));
    picker->setPlaceholderText(pickText(lang, "Κανένα σκάφος", "No boat"));
    for (const Boat& boat : context.data.boats)
        picker->addItem(financeSignIcon(FinanceSign::Sailing, 18, theme.scheme.primary), boat.name(), *boat.id());
    // Nothing starts out chosen, so the placeholder shows and even a single boat has to be picked
    // by hand.
    picker->setCurrentIndex(-1);
    BoatFinancesScreen* screen = context.screen;
    // activated comes from user choices only, so filling the list sets nothing off. The id is
    // copied before the delay because the picker may be gone by then, and with screen as the
    // timer's context the call is dropped if the screen is destroyed first.
    QObject::connect(picker, &QComboBox::activated, screen, [screen, picker](int index) {
        const qint64 id = picker->itemData(index).toLongLong();
        // After the signal: the rebuild deletes this picker.
        QTimer::singleShot(0, screen, [screen, id] { screen->setBoat(id); });
    });
    column->addWidget(picker);
    return card;
}

} // namespace pelorin
