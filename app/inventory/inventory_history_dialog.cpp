/*
 * Shows an item's stock movements in a modal dialog. show builds the dialog, hands it to
 * ModalOverlay and finishes when that overlay's task does; the constructor lays out a title, then
 * either the row list or a line saying there are none, and a close button. Rows follow the order
 * of the given vector, and their text comes from the two static helpers, which need no dialog.
 */
#include "app/inventory/inventory_history_dialog.h"

#include "app/core/texts.h"
#include "app/inventory/inventory_icons.h"
#include "app/inventory/inventory_rules.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/list_tile.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"
#include "app/ui/scroll_column.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

const QColor kInventoryTeal(0x0E, 0x7C, 0x7B);

} // namespace

// movements and language are taken by value so that they live in the coroutine's own frame and do
// not depend on the caller's objects.
QCoro::Task<> InventoryHistoryDialog::show(QWidget* over, std::vector<InventoryHistoryEntry> movements,
                                           QString language)
{
    auto* dialog = new InventoryHistoryDialog(movements, language);
    ModalOptions options;
    options.maxWidth = 520;
    QCoro::Task<QVariant> shown = ModalOverlay::present(over, dialog, options);
    co_await std::move(shown);
}

QString InventoryHistoryDialog::movementTitle(const InventoryHistoryEntry& movement)
{
    const double change = movement.quantityChange;
    // Only a gain needs a sign added, since a negative number brings its own minus; zero is shown
    // without a sign.
    return (change > 0 ? QStringLiteral("+") : QString()) + InventoryRules::quantityText(change)
        + QStringLiteral("  →  ") + InventoryRules::quantityText(movement.quantityAfter);
}

QString InventoryHistoryDialog::movementSubtitle(const InventoryHistoryEntry& movement)
{
    return InventoryRules::historyDate(movement.movementDate) + QStringLiteral(" · ") + movement.reason;
}

InventoryHistoryDialog::InventoryHistoryDialog(const std::vector<InventoryHistoryEntry>& movements,
                                               const QString& language)
{
    setObjectName(QStringLiteral("inventoryHistoryDialog"));
    const AppTheme theme = AppTheme::current();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(10);
    QLabel* title = plainLabel(pickText(language, "Ιστορικό κινήσεων", "Movement history"), 20, 600,
                               &ColorScheme::onSurface, this);
    title->setObjectName(QStringLiteral("dialogTitle"));
    layout->addWidget(title);
    if (movements.empty()) {
        QLabel* none = plainLabel(pickText(language, "Δεν υπάρχουν κινήσεις", "No movements yet"), 14, 400,
                                  &ColorScheme::onSurfaceVariant, this);
        none->setObjectName(QStringLiteral("noMovements"));
        none->setAlignment(Qt::AlignCenter);
        layout->addWidget(none);
    } else {
        auto* list = new ScrollColumn(QStringLiteral("movementList"), 0, this);
        // With the side margins of 24 the list needs 450 + 48 = 498, which stays within the
        // maximum of 520 set in show.
        list->setFixedSize(450, 350);
        int index = 0;
        for (const InventoryHistoryEntry& movement : movements) {
            auto* row = new ListTile(list->canvas());
            // The running index gives every row its own object name: movement_0, movement_1 and so
            // on.
            row->setObjectName(QStringLiteral("movement_%1").arg(index++));
            row->setFocusPolicy(Qt::NoFocus);
            // Zero counts as added here, so such a row has the plus circle although its title
            // carries no plus sign.
            const bool added = movement.quantityChange >= 0;
            row->setLeading(inventoryPixmap(added ? InventorySign::AddCircle : InventorySign::RemoveCircle, 24,
                                            added ? kInventoryTeal : theme.scheme.error, devicePixelRatioF()));
            row->setTitle(movementTitle(movement));
            row->setSubtitle(movementSubtitle(movement));
            list->column()->addWidget(row);
        }
        // The stretch takes up the spare height, so a few rows stay together at the top.
        list->column()->addStretch(1);
        layout->addWidget(list, 0, Qt::AlignHCenter);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(buttonText(pickText(language, "Κλείσιμο", "Close")), this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setProperty("outlined", true);
    connect(close, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

} // namespace pelorin
