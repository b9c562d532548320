/*
 * Shows the actions for one item as a bottom sheet and hands the chosen one back as a short code.
 * Each row closes the overlay with its code as the result, and that result is what the waiting
 * coroutine receives. The rights decide which rows are built at all, so an action the user may not
 * take is left out and not merely disabled. The codes are the contract with the caller, whereas
 * the titles change with the language.
 */
#include "app/inventory/inventory_options_sheet.h"

#include "app/core/texts.h"
#include "app/inventory/inventory_icons.h"
#include "app/ui/app_theme.h"
#include "app/ui/list_tile.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace pelorin {

// Waits until the overlay is closed, either by a row passing its code to ModalOverlay::close or by
// dismissal.
QCoro::Task<std::optional<QString>> InventoryOptionsSheet::ask(QWidget* over, QString itemName,
                                                               InventoryItemRights rights, QString language)
{
    ModalOptions options;
    options.placement = ModalPlacement::Sheet;
    QCoro::Task<QVariant> shown = ModalOverlay::present(over, new InventoryOptionsSheet(itemName, rights, language),
                                                        options);
    const QVariant result = co_await std::move(shown);
    // A row always closes with a string, which makes a valid variant, so an invalid one means that
    // nothing was chosen.
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toString();
}

InventoryOptionsSheet::InventoryOptionsSheet(const QString& itemName, const InventoryItemRights& rights,
                                             const QString& language)
{
    setObjectName(QStringLiteral("inventoryOptionsSheet"));
    const AppTheme theme = AppTheme::current();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 10, 8, 12);
    layout->setSpacing(2);
    auto* handle = new QFrame(this);
    handle->setObjectName(QStringLiteral("dragHandle"));
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(
        QStringLiteral("QFrame { background: %1; border-radius: 2px; }").arg(theme.scheme.outlineVariant.name()));
    layout->addWidget(handle, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    QLabel* name = plainLabel(itemName, 17, 600, &ColorScheme::onSurface, this);
    name->setObjectName(QStringLiteral("sheetTitle"));
    name->setContentsMargins(16, 0, 16, 0);
    // Lets a long item name run over several lines instead of widening the sheet.
    name->setWordWrap(true);
    layout->addWidget(name);
    QLabel* subtitle = plainLabel(pickText(language, "Επιλογές είδους", "Item actions"), 13, 400,
                                  &ColorScheme::onSurfaceVariant, this);
    subtitle->setContentsMargins(16, 0, 16, 4);
    layout->addWidget(subtitle);

    // Adds one row. Capturing by reference is fine here because the lambda is called only while
    // the constructor runs and its locals exist.
    const auto entry = [&](const char* code, InventorySign sign, const QString& text, const QColor& colour) {
        auto* row = new ListTile(this);
        row->setObjectName(QStringLiteral("option_") + QLatin1String(code));
        row->setLeading(inventoryPixmap(sign, 24, colour, devicePixelRatioF()));
        row->setTitle(text);
        // The error colour reaches the title as well as the icon; for other rows the colour tints
        // the icon alone and the title keeps the normal text colour.
        row->setTitleColor(colour == theme.scheme.error ? colour : theme.scheme.onSurface);
        const QString result = QString::fromLatin1(code);
        // This handler runs after the constructor has returned, so it holds its own copy of the
        // code.
        connect(row, &ListTile::clicked, this, [this, result] { ModalOverlay::close(this, result); });
        layout->addWidget(row);
    };
    const QColor icon = theme.scheme.onSurfaceVariant;
    // Needs both rights: a user with update but without create gets edit and history, but no stock
    // movement.
    if (rights.update && rights.create)
        entry("move", InventorySign::Swap, pickText(language, "Κίνηση αποθέματος", "Stock movement"), icon);
    if (rights.update)
        entry("edit", InventorySign::Edit, pickText(language, "Επεξεργασία", "Edit"), icon);
    // History depends on no right, so the sheet has at least this one row.
    entry("history", InventorySign::History, pickText(language, "Ιστορικό κινήσεων", "Movement history"), icon);
    if (rights.remove)
        entry("delete", InventorySign::Delete, pickText(language, "Διαγραφή", "Delete"), theme.scheme.error);
}

} // namespace pelorin
