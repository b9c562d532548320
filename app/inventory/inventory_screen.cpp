/*
 * Shows one boat's parts in cards by category and equipment, and runs the adding, editing, moving,
 * deleting and history steps behind them. build() throws the content away and makes it anew from
 * the members when a load starts or ends, the equipment arrives or the theme changes. Each change
 * asks through a dialog, writes through InventoryRecords and then calls reload(), which numbers
 * its runs so that a late answer can't replace a newer one. Which tiles are open is kept in
 * members and so outlasts the rebuilds.
 */
#include "app/inventory/inventory_screen.h"

#include "app/boats/boat_access.h"
#include "app/core/clock.h"
#include "app/core/errors.h"
#include "app/core/records_from_rows.h"
#include "app/core/texts.h"
#include "app/equipment_services/boat_config_records.h"
#include "app/inventory/inventory_equipment.h"
#include "app/inventory/inventory_history_dialog.h"
#include "app/inventory/inventory_icons.h"
#include "app/inventory/inventory_item_dialog.h"
#include "app/inventory/inventory_item_row.h"
#include "app/inventory/inventory_movement_dialog.h"
#include "app/inventory/inventory_options_sheet.h"
#include "app/inventory/inventory_photos.h"
#include "app/inventory/inventory_records.h"
#include "app/inventory/inventory_rules.h"
#include "app/inventory/inventory_tile.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/store/records_watch.h"
#include "app/ui/app_theme.h"
#include "app/ui/awaited_change.h"
#include "app/ui/button_text.h"
#include "app/ui/colour_contrast.h"
#include "app/ui/dialogs.h"
#include "app/ui/discard_later.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/scroll_column.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr int kInventoryThumbnail = 48;

QColor inventoryStockColour(StockState state, const QColor& background)
{
    // The light stock colours are made for a dark card; on a light one a deep shade of the same
    // hue keeps the figure readable.
    switch (state) {
    case StockState::Out:
        return readableOn(QColor(0xFF, 0xB4, 0xAB), background, QColor(0xB3, 0x26, 0x1E));
    case StockState::Low:
        return readableOn(QColor(0xFF, 0xD1, 0x80), background, QColor(0x8A, 0x52, 0x00));
    // Left to the return after the switch, so each way out of the function yields a colour.
    case StockState::InStock:
        break;
    }
    return readableOn(QColor(0xB9, 0xF6, 0xCA), background, QColor(0x1B, 0x6E, 0x3A));
}

QFrame* inventoryCard(const QString& objectName, QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    card->setProperty("card", true);
    return card;
}

QString inventoryCountText(qsizetype count, const QString& language)
{
    return QString::number(count) + QLatin1Char(' ') + pickText(language, "είδη", "items");
}

} // namespace

InventoryScreen::InventoryScreen(qint64 boatId, QString language, QWidget* parent)
    : QWidget(parent), m_boatId(boatId), m_language(std::move(language))
{
    setObjectName(QStringLiteral("inventoryScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new ScrollColumn(QStringLiteral("inventoryScroll"), 12, this);
    m_scroll->column()->setContentsMargins(16, 16, 16, 24);
    layout->addWidget(m_scroll);
    // The gateway and the rights depend on the page the screen is placed in; the equipment is
    // read after the first load has started, as the list may be grouped without it at first.
    QMetaObject::invokeMethod(
        this,
        [this] {
        // A stock change made elsewhere (a service that used a part, a shared boat's refresh)
        // shows here as one made on this page does.
        new RecordsWatch(
            RecordsScope{
                &records(), m_boatId, {QStringLiteral("inventory_items"), QStringLiteral("inventory_movements")}},
            [this] { reload(); }, this);
        // The watch is in place before this first read starts, so a change that lands during the
        // read calls for another one. The build inside reload also asks for the rights again, now
        // that the screen has its place.
        reload();
        // Neither task is awaited. A QCoro task starts when it is called and runs on after its
        // Task object is dropped, so both reads are under way together.
        loadEquipment();
        },
        Qt::QueuedConnection);
    // Colours and icons are fixed when the widgets are made, so a theme change needs a rebuild,
    // but no new read.
    connect(&ThemeController::instance(), &ThemeController::changed, this, &InventoryScreen::build);
    build();
}

AccountDatabase& InventoryScreen::records() const
{
    return AccountDatabaseContext::of(this);
}

bool InventoryScreen::ownDatabase() const
{
    // The dialogs and InventoryItemRules::fields get this answer, so the form is shown and turned
    // into fields under the same condition.
    return records().sharedProjection() == nullptr;
}

bool InventoryScreen::allows(CrewPermission permission) const
{
    return BoatAccess::allows(this, permission);
}

QStringList InventoryScreen::equipmentKeys() const
{
    // Both members stay empty until loadEquipment has finished, so a list built before that is
    // grouped without the boat's equipment.
    return InventoryEquipment::equipmentKeys(m_boatConfig, m_equipmentIdentities);
}

QCoro::Task<> InventoryScreen::reload()
{
    ScreenGuard guard(this);
    // Suppose a second reload starts while the first still waits: the count goes from 1 to 2, and
    // the first finds on waking that its 1 is no longer current. It then leaves the members alone,
    // m_loading included, so the busy bar stays until the second load ends.
    const int generation = ++m_loadGeneration;
    m_loading = true;
    m_loadError.reset();
    // Takes the old list down and puts up the busy bar before the wait. m_items keeps its old
    // value meanwhile, but build does not draw it while m_loading is set.
    build();
    std::optional<std::vector<InventoryItem>> items;
    std::optional<QString> error;
    try {
        QCoro::Task<Rows> reading = InventoryRecords::items(records(), m_boatId);
        items = recordsFromRows<InventoryItem>(co_await std::move(reading));
    } catch (const std::exception& failure) {
        // Kept in a local for now, so the error of an outdated load is dropped by the check below
        // just as its items would be.
        error = errorText(failure, m_language);
    }
    // Only the newest load shows.
    if (!guard.ok() || generation != m_loadGeneration)
        co_return;
    m_loading = false;
    // After a failure items is empty, so the old list goes too. There must be no co_await between
    // this line and build(), because the group tiles hold pointers into m_items.
    m_items = std::move(items);
    m_loadError = std::move(error);
    build();
}

QCoro::Task<> InventoryScreen::loadEquipment()
{
    ScreenGuard guard(this);
    // Both results are collected in locals and reach the members together at the end. If the
    // second read fails, the configuration from the first is not used alone.
    Row config;
    JsonValue identities = JsonValue::object();
    try {
        AccountDatabase& gateway = records();
        QCoro::Task<std::optional<Row>> configReading = BoatConfigRecords::getBoatConfig(gateway, m_boatId);
        // A boat without a stored configuration gets an empty row, which is no error.
        config = (co_await std::move(configReading)).value_or(Row());
        // Checked between the reads as well, because the next one uses records() and m_boatId,
        // which need the screen to exist.
        if (!guard.ok())
            co_return;
        QCoro::Task<JsonValue> identitiesReading = BoatConfigRecords::getEquipmentIdentities(records(), m_boatId);
        identities = co_await std::move(identitiesReading);
    } catch (const std::exception&) {
        // The list stays grouped as for an unconfigured boat.
        co_return;
    }
    if (!guard.ok())
        co_return;
    m_boatConfig = std::move(config);
    m_equipmentIdentities = std::move(identities);
    // If the items are still loading, this only draws the busy bar again; the build at the end of
    // that load then finds the equipment in the members.
    build();
}

void InventoryScreen::build()
{
    // Read before the old content goes and set again at the end, so that a rebuild does not throw
    // the user back to the top. Qt clamps a value beyond the bar's current maximum.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    // The old content may hold the very button whose click is being handled: "Try again" calls
    // reload, which calls this. It is therefore handed to discardLater and not deleted on the
    // spot.
    discardLater(m_content);
    const AppTheme theme = AppTheme::current();
    m_content = new QWidget(m_scroll->canvas());
    m_content->setObjectName(QStringLiteral("inventoryContent"));
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    QLabel* title = plainLabel(pickText(m_language, "Ανταλλακτικά & Αναλώσιμα", "Parts & Consumables"), 22, 700,
                               theme.scheme.onSurface, m_content);
    title->setObjectName(QStringLiteral("inventoryTitle"));
    column->addWidget(title);
    // Takes back 8 of the column's 12 pixels of spacing, so the subtitle sits close under its
    // title.
    column->addSpacing(-8);
    column->addWidget(plainLabel(pickText(m_language, "Αποθέματα και εξοπλισμός σκάφους", "Boat stock and equipment"),
                                 14, 400, theme.scheme.onSurfaceVariant, m_content));
    // Asked on each build, so the button follows the rights as they stand at that moment.
    if (allows(CrewPermission::InventoryCreate)) {
        auto* add = new QPushButton(inventoryIcon(InventorySign::Add, 20, theme.filledButton.foreground),
                                    buttonText(pickText(m_language, "Νέο είδος", "New item")), m_content);
        add->setObjectName(QStringLiteral("newItemButton"));
        connect(add, &QPushButton::clicked, this, [this] { addItem(); });
        column->addWidget(add, 0, Qt::AlignLeft);
    }

    if (m_loading) {
        auto* busy = new QProgressBar(m_content);
        busy->setObjectName(QStringLiteral("inventoryLoading"));
        // An empty range makes Qt show a moving busy bar in place of a percentage.
        busy->setRange(0, 0);
        busy->setTextVisible(false);
        busy->setMaximumHeight(6);
        column->addWidget(busy);
    } else if (m_loadError) {
        QLabel* error = plainLabel(pickText(m_language, "Αποτυχία φόρτωσης: ", "Could not load inventory: ")
                                       + *m_loadError,
                                   14, 400, theme.scheme.error, m_content);
        error->setObjectName(QStringLiteral("inventoryLoadError"));
        error->setWordWrap(true);
        column->addWidget(error);
        auto* retry = new QPushButton(buttonText(pickText(m_language, "Δοκίμασε ξανά", "Try again")), m_content);
        retry->setObjectName(QStringLiteral("retryButton"));
        retry->setProperty("outlined", true);
        // No clearing is needed here, as reload resets m_loadError before it builds.
        connect(retry, &QPushButton::clicked, this, [this] { reload(); });
        column->addWidget(retry, 0, Qt::AlignLeft);
    } else {
        column->addWidget(buildList(m_content));
    }
    // Takes up the spare height, so a short page stays at the top.
    column->addStretch(1);
    m_scroll->column()->addWidget(m_content);
    // Qt keeps a child hidden when it is added to a parent that is already visible, which is the
    // case for rebuilds on an open page.
    m_content->show();
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

QWidget* InventoryScreen::buildList(QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    static const std::vector<InventoryItem> kNoItems;
    // The fallback is static because the groups below keep pointers to the items; a temporary
    // vector would be gone while the tiles still exist.
    const std::vector<InventoryItem>& items = m_items ? *m_items : kNoItems;
    auto* list = new QWidget(parent);
    list->setObjectName(QStringLiteral("inventoryList"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // Counted with countsAsLow and not by stock state, so the figure can be lower than the number
    // of coloured rows: an item with 0 in stock and no minimum shows the Out colour but is not
    // counted. The same figure feeds the summary and the warning.
    qsizetype low = 0;
    for (const InventoryItem& item : items) {
        if (InventoryRules::countsAsLow(item.quantity, item.minQuantity))
            ++low;
    }
    QFrame* summary = inventoryCard(QStringLiteral("inventorySummary"), list);
    auto* summaryRow = new QHBoxLayout(summary);
    summaryRow->setContentsMargins(16, 14, 16, 14);
    summaryRow->setSpacing(14);
    auto* summarySign = new QLabel(summary);
    summarySign->setPixmap(inventoryPixmap(InventorySign::Inventory, 32, theme.scheme.primary, devicePixelRatioF()));
    summaryRow->addWidget(summarySign);
    auto* summaryTexts = new QVBoxLayout;
    QLabel* registered = plainLabel(QString::number(items.size())
                                        + pickText(m_language, " καταχωρισμένα είδη", " registered items"),
                                    16, 600, theme.scheme.onSurface, summary);
    registered->setObjectName(QStringLiteral("registeredItems"));
    summaryTexts->addWidget(registered);
    QLabel* lowText = plainLabel(QString::number(low)
                                     + pickText(m_language, " είδη σε χαμηλό απόθεμα", " low stock items"),
                                 13, 400, theme.scheme.onSurfaceVariant, summary);
    lowText->setObjectName(QStringLiteral("lowStockItems"));
    summaryTexts->addWidget(lowText);
    summaryRow->addLayout(summaryTexts, 1);
    column->addWidget(summary);

    if (low > 0) {
        auto* warning = new QFrame(list);
        warning->setObjectName(QStringLiteral("restockWarning"));
        // The rule is tied to the object name because QLabel is itself a QFrame: a plain QFrame
        // selector would also give the sign and the text inside their own rounded background.
        warning->setStyleSheet(QStringLiteral("QFrame#restockWarning { background: %1; border-radius: 12px; }")
                                   .arg(theme.scheme.errorContainer.name()));
        auto* warningRow = new QHBoxLayout(warning);
        warningRow->setContentsMargins(16, 12, 16, 12);
        auto* sign = new QLabel(warning);
        sign->setPixmap(
            inventoryPixmap(InventorySign::Warning, 24, theme.scheme.onErrorContainer, devicePixelRatioF()));
        warningRow->addWidget(sign);
        QLabel* text = plainLabel(
            QString::number(low)
                + pickText(m_language, " είδη χρειάζονται αναπλήρωση αποθέματος.", " items need restocking."),
            14, 700, theme.scheme.onErrorContainer, warning);
        text->setWordWrap(true);
        warningRow->addWidget(text, 1);
        column->addWidget(warning);
    }

    // Asked once for the whole list. The tiles copy the answer, so rows made on a later opening
    // still follow the rights of this build.
    const bool canMove = allows(CrewPermission::InventoryUpdate);
    for (const InventoryCategoryCard& category : InventoryEquipment::group(items, equipmentKeys())) {
        QFrame* card = inventoryCard(QStringLiteral("category_") + category.category, list);
        auto* cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(4, 4, 4, 4);
        // Categories start closed unless the user has opened them before. The state goes in
        // through the constructor, before openChanged is connected, and the handler below records
        // each later change for the next rebuild.
        auto* tile = new InventoryTile(
            QStringLiteral("categoryTile_") + category.category,
            inventoryPixmap(inventoryCategorySign(category.category), 24, theme.scheme.primary, devicePixelRatioF()),
            InventoryEquipment::categoryLabel(category.category, m_language),
            inventoryCountText(category.itemCount, m_language), m_openCategories.value(category.category, false), card);
        connect(tile, &InventoryTile::openChanged, this,
                [this, key = category.category](bool open) { m_openCategories.insert(key, open); });
        for (const InventoryGroup& group : category.groups) {
            // Contains the category as well as the equipment key, so the same engine listed under
            // two categories opens and closes separately in each. It serves both as the tile's
            // name and as the key in m_openGroups.
            const QString storageKey = QStringLiteral("inventory_") + category.category + group.equipmentKey;
            QStringList subtitle;
            const QString description = InventoryEquipment::equipmentDescription(group.equipmentKey,
                                                                                 m_equipmentIdentities);
            if (!description.isEmpty())
                subtitle << description;
            // The count is there in any case, and the description only when known, so the line
            // never starts with a separator.
            subtitle << inventoryCountText(qsizetype(group.items.size()), m_language);
            // A group with an empty equipment key starts open and the others start closed, until
            // m_openGroups holds a choice for the group.
            auto* groupTile = new InventoryTile(
                storageKey, QPixmap(), InventoryEquipment::equipmentLabel(group.equipmentKey, m_language),
                subtitle.join(QStringLiteral(" · ")), m_openGroups.value(storageKey, group.equipmentKey.isEmpty()),
                tile->body());
            connect(groupTile, &InventoryTile::openChanged, this,
                    [this, storageKey](bool open) { m_openGroups.insert(storageKey, open); });
            // The rows point into m_items, which is replaced only together with these widgets.
            groupTile->fillOnFirstOpen([this, groupTile, items = group.items, canMove] {
                // The lambda copies the list of pointers and not the items. Rows for groups that
                // stay closed are not made, which keeps a rebuild cheap for a long list.
                for (const InventoryItem* item : items)
                    groupTile->column()->addWidget(buildItemRow(*item, canMove, groupTile->body()));
            });
            tile->column()->addWidget(groupTile);
        }
        cardColumn->addWidget(tile);
        column->addWidget(card);
    }
    return list;
}

QWidget* InventoryScreen::buildItemRow(const InventoryItem& item, bool canMove, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    // The id goes into the object names, so the row, its photo, its amount and its button can each
    // be found by item.
    const qint64 id = item.id;
    auto* row = new InventoryItemRow(parent);
    row->setObjectName(QStringLiteral("item_%1").arg(id));
    const QStringList& photos = item.photos;
    if (!photos.isEmpty()) {
        QWidget* thumbnail = inventoryPhotoThumbnail(photos.first(), kInventoryThumbnail, row);
        thumbnail->setObjectName(QStringLiteral("itemPhoto_%1").arg(id));
        // The cast is unchecked, so inventoryPhotoThumbnail has to go on returning a QToolButton.
        // The handler copies the photo text, as the item it came from may be replaced before the
        // click.
        connect(static_cast<QToolButton*>(thumbnail), &QToolButton::clicked, this,
                [this, photo = photos.first()] { previewInventoryPhoto(this, photo); });
        row->setPhotoWidget(thumbnail);
    }
    row->setTitle(item.name);
    QStringList subtitle;
    // Blank parts are left out before joining, so an item with a part number but no location shows
    // the number alone, without a dangling separator.
    for (const QString* text : {&item.partNumber, &item.storageLocation}) {
        if (!text->isEmpty())
            subtitle << *text;
    }
    row->setSubtitle(subtitle.join(QStringLiteral(" · ")));

    auto* trailing = new QWidget(row);
    auto* trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(4);
    const double quantity = item.quantity;
    const StockState state = InventoryRules::stockState(quantity, item.minQuantity);
    // A quantity of 2.5 with the unit "L" reads "2,50 L". The colour is chosen against the card's
    // background, since that is what the text stands on.
    QLabel* amount = plainLabel(InventoryRules::quantityText(quantity) + QLatin1Char(' ') + item.unit, 14, 700,
                                inventoryStockColour(state, theme.card.color), trailing);
    amount->setObjectName(QStringLiteral("quantity_%1").arg(id));
    // Holds the enum's number: 0 for Out, 1 for Low, 2 for InStock. Reordering StockState would
    // change what readers of this property see.
    amount->setProperty("stockState", int(state));
    trailingRow->addWidget(amount);
    if (canMove) {
        auto* move = new QToolButton(trailing);
        move->setObjectName(QStringLiteral("moveButton_%1").arg(id));
        move->setToolTip(pickText(m_language, "Κίνηση αποθέματος", "Stock movement"));
        move->setIcon(inventoryIcon(InventorySign::AddCircle, 24, theme.scheme.primary));
        move->setIconSize(QSize(24, 24));
        move->setAutoRaise(true);
        // Copies the item, as does the row's own handler below. A reference into m_items would
        // dangle once a reload has replaced the list.
        connect(move, &QToolButton::clicked, this, [this, item] { moveStock(item); });
        trailingRow->addWidget(move);
    }
    row->setTrailingWidget(trailing);
    connect(row, &ListTile::clicked, this, [this, item] { showItemOptions(item); });
    return row;
}

QCoro::Task<> InventoryScreen::addItem()
{
    ScreenGuard guard(this);
    AccountDatabase& gateway = records();
    const qint64 boatId = m_boatId;
    const bool own = ownDatabase();
    QCoro::Task<std::optional<InventoryItemForm>> asking = InventoryItemDialog::ask(
        this, InventoryItemDialog::Kind::Add, InventoryItemForm(), equipmentKeys(), own, m_language,
        [&gateway, boatId, own](InventoryItemForm form) -> QCoro::Task<> {
            QCoro::Task<qint64> adding = InventoryRecords::addItem(
                gateway, boatId, InventoryItemRules::fields(form, own), InventoryItemRules::initialQuantity(form));
            co_await std::move(adding);
        });
    const std::optional<InventoryItemForm> saved = co_await std::move(asking);
    // No form means that nothing was saved. The guard is tested as well, because the screen may
    // have gone while the dialog was open.
    if (!saved || !guard.ok())
        co_return;
    // Not awaited, so the message appears while the list is still being read. RecordsWatch may ask
    // for a reload for the same change; the load count then lets only the latest one show.
    reload();
    TransientBar::show(this, pickText(m_language, "Το είδος αποθηκεύτηκε", "Item saved"));
}

QCoro::Task<> InventoryScreen::editItem(InventoryItem item)
{
    // The item is taken by value: the dialog can stay open across a reload, which replaces the
    // vector the row was drawn from.
    ScreenGuard guard(this);
    AccountDatabase& gateway = records();
    const qint64 boatId = m_boatId;
    const qint64 itemId = item.id;
    const bool own = ownDatabase();
    QCoro::Task<std::optional<InventoryItemForm>> asking = InventoryItemDialog::ask(
        this, InventoryItemDialog::Kind::Edit, InventoryItemForm::fromItem(item), equipmentKeys(), own, m_language,
        [&gateway, boatId, itemId, own](InventoryItemForm form) -> QCoro::Task<> {
            // No quantity is passed here, unlike in addItem. Stock changes after the first entry
            // go through moveStock, which records them as movements.
            QCoro::Task<> editing = InventoryRecords::editItem(gateway, boatId, itemId,
                                                               InventoryItemRules::fields(form, own));
            co_await std::move(editing);
        });
    const std::optional<InventoryItemForm> saved = co_await std::move(asking);
    if (!saved || !guard.ok())
        co_return;
    reload();
    TransientBar::show(this, pickText(m_language, "Οι αλλαγές αποθηκεύτηκαν", "Changes saved"));
}

QCoro::Task<> InventoryScreen::moveStock(InventoryItem item)
{
    ScreenGuard guard(this);
    AccountDatabase& gateway = records();
    const qint64 boatId = m_boatId;
    const qint64 itemId = item.id;
    // The dialog gets the quantity known when the row was drawn, not a fresh read. The suggested
    // date comes from Clock's now(), while the record's own timestamp is taken from nowUtc().
    QCoro::Task<std::optional<InventoryMovementForm>> asking = InventoryMovementDialog::ask(
        this, item.name, item.quantity, InventoryMovementForm::forItem(item, Clock::instance().now().date()),
        m_language, [&gateway, boatId, itemId](InventoryMovementForm form) -> QCoro::Task<> {
            QCoro::Task<> moving = InventoryRecords::moveStock(gateway, boatId, itemId,
                                                               InventoryMovementRules::movement(form));
            co_await std::move(moving);
        });
    const std::optional<InventoryMovementForm> saved = co_await std::move(asking);
    if (!saved || !guard.ok())
        co_return;
    reload();
}

QCoro::Task<> InventoryScreen::showHistory(InventoryItem item)
{
    QCoro::Task<Rows> reading = InventoryRecords::history(records(), m_boatId, item.id);
    QCoro::Task<std::optional<Rows>> awaiting = awaitReadOrShowError(this, std::move(reading));
    std::optional<Rows> rows = co_await std::move(awaiting);
    // Only a missing result ends here. An item without movements gives an empty list, and the
    // dialog still opens.
    if (!rows)
        co_return;
    QCoro::Task<> showing = InventoryHistoryDialog::show(this, recordsFromRows<InventoryHistoryEntry>(*rows),
                                                         m_language);
    co_await std::move(showing);
}

QCoro::Task<> InventoryScreen::showItemOptions(InventoryItem item)
{
    ScreenGuard guard(this);
    // The values are filled in by position: create, update, delete.
    const InventoryItemRights rights{allows(CrewPermission::InventoryCreate), allows(CrewPermission::InventoryUpdate),
                                     allows(CrewPermission::InventoryDelete)};
    QCoro::Task<std::optional<QString>> asking = InventoryOptionsSheet::ask(this, item.name, rights, m_language);
    const std::optional<QString> choice = co_await std::move(asking);
    if (!choice || !guard.ok())
        co_return;
    // Only the chosen branch is evaluated, which matters because calling one of these methods
    // already starts it. Whatever is not "move", "edit" or "history" ends in deleteItem, so a new
    // choice in the sheet needs its own branch before that last one. deleteItem still asks for
    // confirmation.
    QCoro::Task<> action = *choice == QLatin1String("move") ? moveStock(item)
        : *choice == QLatin1String("edit")                  ? editItem(item)
        : *choice == QLatin1String("history")               ? showHistory(item)
                                                            : deleteItem(item);
    co_await std::move(action);
}

QCoro::Task<> InventoryScreen::deleteItem(InventoryItem item)
{
    ScreenGuard guard(this);
    const QString name = item.name;
    QCoro::Task<bool> confirming = Dialogs::confirm(
        this, pickText(m_language, "Οριστική διαγραφή", "Permanently delete"),
        pickText(m_language,
                 QStringLiteral("Θέλεις να διαγράψεις οριστικά το «") + name
                     + QStringLiteral("»; Θα διαγραφεί και όλο το ιστορικό κινήσεων. Η ενέργεια δεν αναιρείται."),
                 QStringLiteral("Permanently delete \"") + name
                     + QStringLiteral("\" and all its movement history? This cannot be undone.")),
        pickText(m_language, "Διαγραφή", "Delete"), pickText(m_language, "Ακύρωση", "Cancel"),
        ConfirmStyle::Destructive);
    const bool confirmed = co_await std::move(confirming);
    if (!confirmed || !guard.ok())
        co_return;
    try {
        // The gateway is looked up only now, after the guard test, since the confirmation may have
        // been open for a while.
        QCoro::Task<> deleting = InventoryRecords::deleteItem(records(), m_boatId, item.id);
        co_await std::move(deleting);
    } catch (const std::exception& error) {
        // The screen can also vanish during a write that fails, so the guard comes before the
        // message on this path too.
        if (!guard.ok())
            co_return;
        // errorText is called without the language here because the text is searched and not
        // shown. The full error is already in the debug line written by InventoryRecords, so the
        // user gets one of two short messages, and the list is not read again.
        const bool hasStock = errorText(error).contains(QLatin1String("has_stock"));
        TransientBar::show(this,
                           hasStock ? pickText(m_language, "Δεν επιτρέπεται διαγραφή όταν υπάρχει απόθεμα.",
                                               "Cannot delete an item with remaining stock.")
                                    : pickText(m_language, "Δεν ήταν δυνατή η διαγραφή.", "Could not delete item."));
        co_return;
    }
    if (!guard.ok())
        co_return;
    // Reached only after the write has succeeded, so the item leaves the page by way of a fresh
    // read and is not taken out of m_items by hand.
    reload();
    TransientBar::show(this, pickText(m_language, "Το ανταλλακτικό διαγράφηκε οριστικά.", "Item permanently deleted."));
}

} // namespace pelorin
