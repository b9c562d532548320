/*
 * Makes the row of action buttons under a charter card, or nothing when no action applies to that
 * charter. Whether an action applies is decided first from the row and the loaded page data; its
 * button is then made and collected, and a grid is created only if at least one was collected. The
 * click handlers work on the screen from the page context.
 */
#include "app/finance/charter_card_buttons.h"

#include "app/finance/boat_finances_pieces.h"
#include "app/finance/boat_finances_screen.h"
#include "app/finance/charter_apa_screen.h"
#include "app/finance/finance_columns_grid.h"
#include "app/ui/app_theme.h"

#include <QPushButton>
#include <vector>

namespace pelorin {

namespace {

// The APA belongs to crewed charters of the own database only.
bool charterCardHasApa(const FinancePageContext& context, const Row& charter)
{
    // A NULL usage_type counts as a charter, the same reading as charterUse in the page's data. A
    // charter whose uuid is among the bareboat ones is refused even in the own database.
    const SqlValue usage = charter.value(QStringLiteral("usage_type"));
    const bool charterUse = usage.isNull() || usage.toText() == QLatin1String("charter");
    return context.data.ownDatabase && charterUse
        && !context.data.bareboatCharterUuids.contains(charter.value(QStringLiteral("uuid")).toText());
}

} // namespace

QPushButton* charterCardButton(const QString& objectName, const QString& text, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    // The parent may be null, as it is for the buttons made before their grid exists.
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(36);
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2; border-radius: 10px; "
                                         "font-weight: 600; padding: 0 12px; }")
                              .arg(theme.scheme.primary.name(), theme.scheme.outline.name()));
    return button;
}

QWidget* charterCardButtons(const FinancePageContext& context, const Row& charter, QWidget* parent)
{
    BoatFinancesScreen* screen = context.screen;
    std::vector<QPushButton*> buttons;
    if (charterCardHasApa(context, charter)) {
        QPushButton* apa = charterCardButton(QStringLiteral("charterApaButton"), QStringLiteral("APA"), nullptr);
        // The row is copied into the handler, because the caller's reference may be gone by the
        // time of the click. With the screen as context object, the connection ends when the
        // screen is destroyed.
        QObject::connect(apa, &QPushButton::clicked, screen, [screen, charter] { CharterApaScreen::open(screen, charter); });
        buttons.push_back(apa);
    }
    if (buttons.empty())
        return nullptr;
    // The column count follows the width: 259 pixels give one column, 260 give two.
    auto* grid = new FinanceColumnsGrid([](int width) { return width >= 260 ? 2 : 1; }, 8, parent);
    grid->setObjectName(QStringLiteral("charterCardButtons"));
    for (QPushButton* button : buttons)
        grid->add(button);
    return grid;
}

} // namespace pelorin
