/*
 * Drives the inventory page and its dialogs as widgets, on top of a real test database. A test
 * puts rows in with item(), opens the page with open(), then finds widgets by object name, fills
 * them in and compares the tables or the shown texts. Actions of the page are coroutines: a test
 * starts one, waits for its dialog, saves or closes that dialog, and then awaits the action before
 * it goes on. A last group of tests covers shared-boat rights, Greek texts, the page as a tab, and
 * reloading after writes made elsewhere.
 */
#include "app/boats/boat_database_scope.h"
#include "app/core/errors.h"
#include "app/core/json_value.h"
#include "app/inventory/inventory_history_dialog.h"
#include "app/inventory/inventory_item_dialog.h"
#include "app/inventory/inventory_movement_dialog.h"
#include "app/inventory/inventory_options_sheet.h"
#include "app/inventory/inventory_photo_picker.h"
#include "app/inventory/inventory_photos.h"
#include "app/inventory/inventory_records.h"
#include "app/inventory/inventory_rules.h"
#include "app/inventory/inventory_screen.h"
#include "app/inventory/inventory_tile.h"
#include "app/maintenance/maintenance_screen.h"
#include "app/store/database.h"
#include "app/ui/dialogs.h"
#include "app/ui/list_tile.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/transient_bar.h"
#include "tests/app/boats/boat_scope_fixture.h"
#include "tests/app/maintenance/maintenance_test.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace pelorin;

namespace {

// Seven small distinct photos: 1×1 PNGs of different colours, as base64.
QStringList inventoryTestPhotos(int count)
{
    QStringList photos;
    // The red part is i * 30, which must stay within 255, so count can be nine at most. Seven
    // photos use the values 0 to 180.
    for (int i = 0; i < count; ++i) {
        QImage image(1, 1, QImage::Format_RGB32);
        image.fill(QColor(i * 30, 0, 0));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        photos << QString::fromLatin1(bytes.toBase64());
    }
    return photos;
}

class InventoryScreenTest : public test::ScreenTest<test::MaintenanceTest> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        time().setNow(QDateTime(QDate(2026, 3, 10), QTime(12, 30)));
        boat = addBoat("Aura");
    }

    void TearDown() override
    {
        // The host goes first, while the database and clock of the base fixture still exist, since
        // the page on it uses both. The settling then lets the pending events run.
        m_host.reset();
        settle();
        // The picker override is static and would carry over into the next test.
        InventoryPhotoPicker::setPickerForTesting({});
        ScreenTest::TearDown();
    }

    // Writes the row directly, past InventoryRecords, so an item can have stock without a
    // movement; several tests count on the movement table starting empty. Null for where means the
    // fixture's database, and 0 for boatId its own boat. The uuid is made from the name, so give
    // items of one test different names.
    qint64 item(const char* name, double quantity, double minimum, const char* category = "spare_parts",
                const char* key = "", const SqlValue& photos = SqlValue(), Database* where = nullptr, qint64 boatId = 0)
    {
        return (where ? *where : db())
            .insert("inventory_items",
                    Row{{"uuid", QStringLiteral("u-") + QString::fromUtf8(name)},
                        {"boat_id", boatId ? boatId : boat},
                        {"name", name},
                        {"category", category},
                        {"equipment_key", key},
                        {"quantity", quantity},
                        {"min_quantity", minimum},
                        {"photos_json", photos},
                        {"dimensions", "1 × 2 mm"},
                        {"created_at", "t"},
                        {"updated_at", "t"}});
    }

    // The screen on a host of its own, under a shared-boat scope when a record is given, once
    // its list has loaded.
    InventoryScreen* open(const QString& language = "en", const std::optional<QByteArray>& record = std::nullopt,
                          AccountDatabase* shared = nullptr, qint64 boatId = 0)
    {
        m_host = std::make_unique<QWidget>();
        m_host->resize(800, 1400);
        // The scope is placed before the page is created, so the page finds it on its host from
        // the start.
        if (record)
            BoatDatabaseScope::place(m_host.get(), test::scopeFields(test::boatRecord(*record), shared));
        auto* layout = new QVBoxLayout(m_host.get());
        // The host owns the page through Qt's parent link. Replacing or resetting m_host therefore
        // leaves m_screen pointing at a deleted page until the next open().
        m_screen = new InventoryScreen(boatId ? boatId : boat, language, m_host.get());
        layout->addWidget(m_screen);
        m_host->show();
        EXPECT_TRUE(test::waitUntil([this] { return !m_screen->loading(); }));
        return m_screen;
    }

    // Passes at once when no load is running, so call it after the load has begun. A failed ASSERT
    // leaves this helper but not the test that called it.
    void reloaded()
    {
        ASSERT_TRUE(test::waitUntil([this] { return !m_screen->loading(); }));
        settle();
    }

    // Returns null for a widget that exists but is hidden, for example inside a closed tile. Tests
    // use this to show that a control is not offered, and must open the tile first when they
    // expect one.
    template <typename T> T* shown(const QString& name)
    {
        settle();
        for (T* widget : m_host->findChildren<T*>(name)) {
            if (widget->isVisibleTo(m_host.get()))
                return widget;
        }
        return nullptr;
    }

    // Repeats the search until a match is visible, which dialogs opened by a coroutine need. A
    // null name matches any widget of the type. The last match wins, and a timeout gives null, so
    // callers check the result.
    template <typename T> T* waitFor(const QString& name = QString())
    {
        T* found = nullptr;
        test::waitUntil([&] {
            settle();
            for (T* widget : m_host->findChildren<T*>(name)) {
                if (widget->isVisibleTo(m_host.get()))
                    found = widget;
            }
            return found != nullptr;
        });
        return found;
    }

    // The button must be visible and enabled: QAbstractButton::click() does nothing on a disabled
    // one, and the test would go on as if it had been pressed. Pass a dialog as within to keep the
    // search away from buttons of the same name on the page.
    void click(const QString& name, QWidget* within = nullptr)
    {
        settle();
        QAbstractButton* button = nullptr;
        for (QAbstractButton* each : (within ? within : m_host.get())->findChildren<QAbstractButton*>(name)) {
            if (each->isVisibleTo(m_host.get()))
                button = each;
        }
        ASSERT_NE(button, nullptr) << name.toStdString();
        ASSERT_TRUE(button->isEnabled()) << name.toStdString();
        button->click();
    }

    // Replaces the whole text. setText emits textChanged but not textEdited, so a field that
    // listens to the latter would not notice.
    void type(QWidget* within, const QString& name, const QString& text)
    {
        auto* edit = within->findChild<QLineEdit*>(name);
        ASSERT_NE(edit, nullptr) << name.toStdString();
        edit->setText(text);
    }

    // A hidden or missing label gives an empty text, so the comparison fails without a null being
    // followed.
    QString labelText(const QString& name)
    {
        QLabel* label = shown<QLabel>(name);
        return label ? label->text() : QString();
    }

    // Opens a tile by its object name (the header toggles it).
    void openTile(const QString& name)
    {
        auto* tile = shown<InventoryTile>(name);
        ASSERT_NE(tile, nullptr) << name.toStdString();
        // Sets the state instead of pressing the header, so a tile that is already open stays
        // open.
        tile->setOpen(true);
    }

    QString bar() { return TransientBar::visibleText(m_screen); }
    // The row must exist, as front() is taken without a check.
    Row stored(qint64 id) { return db().query("SELECT * FROM inventory_items WHERE id = ?", {id}).front(); }
    InventoryItem storedItem(qint64 id) { return InventoryItem::fromRow(stored(id)); }

    qint64 boat = 0;
    std::unique_ptr<QWidget> m_host;
    InventoryScreen* m_screen = nullptr;
};

} // namespace

TEST_F(InventoryScreenTest, SummaryWarningCardsGroupsAndStockColours)
{
    // With one engine the keys include center but no watermaker, so the belt below ends up in an
    // orphan group.
    db().execute("INSERT INTO boat_config (boat_id, engine_count, updated_at) VALUES (?, 1, 't')", {boat});
    const qint64 out = item("Impeller", 0, 1, "spare_parts", "center");
    const qint64 low = item("Belt", 2, 2, "spare_parts", "watermaker");
    const qint64 fine = item("Oil", 2.5, 0, "consumables");
    // An unknown category has no card, yet the item counts in the summary: four registered and,
    // with the impeller and the belt, three low.
    item("Mystery", 0, 3, "unknown");
    open();
    // open() waits for loading() alone, so the equipment keys get a wait of their own.
    ASSERT_TRUE(test::waitUntil([this] { return m_screen->equipmentKeys().contains("gearbox_center"); }));
    EXPECT_EQ(labelText("registeredItems"), "4 registered items");
    EXPECT_EQ(labelText("lowStockItems"), "3 low stock items");
    EXPECT_NE(shown<QWidget>("restockWarning"), nullptr);
    for (const char* category : {"spare_parts", "consumables", "tools", "safety"})
        EXPECT_NE(shown<InventoryTile>(QStringLiteral("categoryTile_") + category), nullptr) << category;
    EXPECT_EQ(shown<InventoryTile>("categoryTile_spare_parts")->header()->subtitle(), "2 items");
    EXPECT_EQ(shown<InventoryTile>("categoryTile_tools")->header()->subtitle(), "0 items");

    openTile("categoryTile_spare_parts");
    // The tile name is the category and the key with nothing in between; with an empty key it ends
    // at the category, as in "inventory_consumables" below.
    auto* center = shown<InventoryTile>("inventory_spare_partscenter");
    auto* orphan = shown<InventoryTile>("inventory_spare_partswatermaker");
    ASSERT_NE(center, nullptr);
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(center->header()->title(), "Main engine");
    EXPECT_EQ(orphan->header()->title(), "Watermaker");
    // Configured equipment stands above orphaned equipment, compared by the position on the
    // screen.
    EXPECT_LT(center->mapToGlobal(QPoint()).y(), orphan->mapToGlobal(QPoint()).y());
    EXPECT_FALSE(center->isOpen());
    // Both groups start closed or unknown here, and the labels inside count as shown only once
    // their group is open.
    center->setOpen(true);
    orphan->setOpen(true);
    EXPECT_EQ(labelText(QStringLiteral("quantity_%1").arg(out)), "0 pcs");
    // The stock state is read from a property of the label, so the check does not depend on the
    // colour values.
    EXPECT_EQ(shown<QLabel>(QStringLiteral("quantity_%1").arg(out))->property("stockState").toInt(),
              int(StockState::Out));
    EXPECT_EQ(shown<QLabel>(QStringLiteral("quantity_%1").arg(low))->property("stockState").toInt(),
              int(StockState::Low));

    openTile("categoryTile_consumables");
    auto* unassigned = shown<InventoryTile>("inventory_consumables");
    ASSERT_NE(unassigned, nullptr);
    // The unassigned group is open without a press, unlike the group of the centre engine above.
    EXPECT_TRUE(unassigned->isOpen());
    EXPECT_EQ(unassigned->header()->title(), "Unassigned");
    EXPECT_EQ(labelText(QStringLiteral("quantity_%1").arg(fine)), "2,50 pcs");
    EXPECT_EQ(shown<QLabel>(QStringLiteral("quantity_%1").arg(fine))->property("stockState").toInt(),
              int(StockState::InStock));

    // Open groups stay open across a reload.
    m_screen->reload();
    reloaded();
    // The tile is looked up again and not reached through the old pointer, because a reload may
    // rebuild the list.
    EXPECT_TRUE(shown<InventoryTile>("inventory_spare_partscenter")->isOpen());
}

TEST_F(InventoryScreenTest, AFailedLoadOffersTryAgain)
{
    test::FakeSharedBoat shared;
    shared.projection().execute("INSERT INTO boats (id, name, created_at, updated_at) VALUES (1, 'a', 't', 't')");
    // Renaming the table makes the reading fail while the rest of the projection stays usable;
    // renaming it back lets the retry succeed.
    shared.projection().execute("ALTER TABLE inventory_items RENAME TO inventory_items_away");
    open("en", R"({"owner":true})", &shared.service(), 1);
    EXPECT_TRUE(labelText("inventoryLoadError").startsWith("Could not load inventory: "));
    // A new item can still be started when the list could not be read.
    EXPECT_NE(shown<QPushButton>("newItemButton"), nullptr);
    shared.projection().execute("ALTER TABLE inventory_items_away RENAME TO inventory_items");
    click("retryButton");
    reloaded();
    EXPECT_EQ(labelText("registeredItems"), "0 registered items");
}

TEST_F(InventoryScreenTest, MovementDialogChecksAndBooksAgainstStock)
{
    const qint64 id = item("Impeller", 5, 1);
    open();
    openTile("categoryTile_spare_parts");
    EXPECT_NE(shown<QToolButton>(QStringLiteral("moveButton_%1").arg(id)), nullptr);
    // The coroutine stops at its dialog and goes on when that closes, so the task is kept in a
    // variable and awaited after the save.
    QCoro::Task<> moving = m_screen->moveStock(storedItem(id));
    auto* dialog = waitFor<InventoryMovementDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>("availableText")->text(), "Available: 5");
    // Without a supplier and a price the summary still has both parts, with a dash for the price.
    EXPECT_EQ(dialog->findChild<QLabel*>("purchaseSummary")->text(), "No supplier · —");
    EXPECT_EQ(dialog->findChild<QPushButton*>("movementDay")->text(), "10/03/2026");
    dialog->setAdded(false);
    // Zero and negative amounts are stopped in the dialog with a message at the field, before any
    // booking is tried.
    for (const char* refused : {"0", "-1"}) {
        type(dialog, "quantityField", refused);
        test::taskResult(dialog->save());
        EXPECT_EQ(dialog->findChild<QLabel*>("fieldError_quantity")->text(), "Enter positive quantity");
    }
    // 5,5 is a valid number but more than the 5 in stock. It is refused when booking, so the
    // message is in the bar and not at the field, and the dialog stays open for a correction.
    type(dialog, "quantityField", "5,5");
    test::taskResult(dialog->save());
    EXPECT_EQ(bar(), "Movement failed. Check available stock.");
    EXPECT_TRUE(table("inventory_movements").empty());
    EXPECT_EQ(stored(id).value("quantity").toReal(), 5.0);
    EXPECT_TRUE(dialog->isVisibleTo(m_host.get()));

    type(dialog, "quantityField", "5");
    test::taskResult(dialog->save());
    test::taskResult(std::move(moving));
    reloaded();
    EXPECT_EQ(stored(id).value("quantity").toReal(), 0.0);
    // The chosen day is stored as midnight without a zone, although the clock says 12:30.
    EXPECT_EQ(table("inventory_movements").front().value("movement_date").toText(), "2026-03-10T00:00:00.000");
    openTile("categoryTile_spare_parts");
    EXPECT_EQ(shown<QLabel>(QStringLiteral("quantity_%1").arg(id))->property("stockState").toInt(),
              int(StockState::Out));
}

TEST_F(InventoryScreenTest, AddedStockNotesTheTypedPurchase)
{
    const qint64 id = item("Impeller", 0, 0);
    // item() sets no supplier, so it is added here for the summary to show.
    db().execute("UPDATE inventory_items SET supplier = 'Chandlery' WHERE id = ?", {id});
    open();
    openTile("categoryTile_spare_parts");
    click(QStringLiteral("moveButton_%1").arg(id));
    auto* dialog = waitFor<InventoryMovementDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>("purchaseSummary")->text(), "Chandlery · —");
    click("purchaseDetailsToggle", dialog);
    type(dialog, "quantityField", "2,5");
    type(dialog, "supplierField", "Marine Co");
    type(dialog, "unitPriceField", "12,50");
    test::taskResult(dialog->save());
    // The dialog was opened by a click, so there is no task to await; the test waits for the
    // movement to appear instead.
    ASSERT_TRUE(test::waitUntil([this] { return !table("inventory_movements").empty(); }));
    const Row movement = table("inventory_movements").front();
    EXPECT_EQ(movement.value("notes").toText(), "Supplier: Marine Co\nUnit price EUR: 12,50");
    EXPECT_EQ(movement.value("reason").toText(), "Restock");
    EXPECT_EQ(stored(id).value("quantity").toReal(), 2.5);
    // The supplier typed for this purchase goes into the notes and leaves the item's own supplier
    // alone.
    EXPECT_EQ(stored(id).value("supplier").toText(), "Chandlery");
}

TEST_F(InventoryScreenTest, NewItemDialogChecksAndSavesWithInitialStock)
{
    open();
    EXPECT_NE(shown<QPushButton>("newItemButton"), nullptr);
    QCoro::Task<> adding = m_screen->addItem();
    auto* dialog = waitFor<InventoryItemDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLineEdit*>("initial_quantityField")->text(), "0");
    EXPECT_EQ(dialog->findChild<QLineEdit*>("min_quantityField")->text(), "1");
    // The name is empty, the minimum is empty and the price is one cent above the limit. All three
    // messages must come from a single save, not one after another.
    type(dialog, "min_quantityField", "");
    type(dialog, "priceField", "100000000,01");
    test::taskResult(dialog->save());
    EXPECT_EQ(dialog->findChild<QLabel*>("fieldError_name")->text(), "Name required");
    EXPECT_EQ(dialog->findChild<QLabel*>("fieldError_price")->text(), "Invalid price");
    EXPECT_EQ(dialog->findChild<QLabel*>("fieldError_min_quantity")->text(), "Invalid quantity");
    type(dialog, "min_quantityField", "-1");
    test::taskResult(dialog->save());
    EXPECT_EQ(dialog->findChild<QLabel*>("fieldError_min_quantity")->text(), "Invalid quantity");
    EXPECT_TRUE(table("inventory_items").empty());

    // The leading blanks must be gone in the stored name.
    type(dialog, "nameField", "  Impeller");
    type(dialog, "priceField", "0,125");
    type(dialog, "min_quantityField", "1");
    type(dialog, "initial_quantityField", "3");
    // Two tasks end here: the save of the dialog, then the page's own action, which had been
    // waiting for the dialog to close.
    test::taskResult(dialog->save());
    test::taskResult(std::move(adding));
    reloaded();
    EXPECT_EQ(bar(), "Item saved");
    const Rows items = table("inventory_items");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].value("name").toText(), "Impeller");
    // 0,125 is 12.5 cents, stored as 13.
    EXPECT_EQ(items[0].value("unit_cost_cents").toInt(), 13);
    // An item saved without photos holds an empty array, not a null.
    EXPECT_EQ(items[0].value("photos_json").toText(), "[]");
    const Rows movements = table("inventory_movements");
    ASSERT_EQ(movements.size(), 1u);
    EXPECT_EQ(movements[0].value("reason").toText(), "Initial stock");
    // 12:30 local time on the pinned clock, written in UTC.
    EXPECT_EQ(movements[0].value("movement_date").toText(), "2026-03-10T10:30:00.000Z");
}

// At 1280 x 720 the item form scrolls; saved from its foot with no name, it comes back to the
// name, its caption and its message, and the message goes with the name typed in.
TEST_F(InventoryScreenTest, ANameLeftOutIsBroughtIntoViewFromTheFootOfTheForm)
{
    open();
    m_host->resize(1280, 720);
    QCoro::Task<> adding = m_screen->addItem();
    auto* dialog = waitFor<InventoryItemDialog>();
    ASSERT_NE(dialog, nullptr);
    auto* form = dialog->findChild<QScrollArea*>(QStringLiteral("inventoryItemFields"));
    ASSERT_TRUE(form);
    settle();
    QScrollBar* bar = form->verticalScrollBar();
    // Without a scroll range every field would be in view from the start and the rest would prove
    // nothing, so the test stops here in that case.
    ASSERT_GT(bar->maximum(), 0) << "the form must scroll for this check";
    bar->setValue(bar->maximum());
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("nameField"));
    // Maps the widget into the coordinates of the viewport and asks for its whole rectangle to lie
    // inside, so a field that is cut off at the edge does not count.
    const auto inSight = [form](const QWidget* widget) {
        const QRect shown(widget->mapTo(form->viewport(), QPoint(0, 0)), widget->size());
        return widget->isVisible() && form->viewport()->rect().contains(shown);
    };
    // The name must be out of view before the save; otherwise finding it in view afterwards would
    // not show that the form had scrolled.
    ASSERT_FALSE(inSight(name));

    test::taskResult(dialog->save());
    settle();
    auto* message = dialog->findChild<QLabel*>(QStringLiteral("fieldError_name"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), "Name required");
    QLabel* caption = nullptr;
    // The caption has no object name to search for, so it is found by its text.
    for (QLabel* label : form->widget()->findChildren<QLabel*>())
        caption = label->text() == QLatin1String("Name *") ? label : caption;
    ASSERT_TRUE(caption);
    EXPECT_TRUE(inSight(caption));
    EXPECT_TRUE(inSight(name));
    EXPECT_TRUE(inSight(message));
    EXPECT_TRUE(name->hasFocus());

    type(dialog, "nameField", "Impeller");
    // The message goes as soon as the text changes, without another save.
    EXPECT_FALSE(message->isVisible());
    EXPECT_TRUE(table("inventory_items").empty());
    // Nothing was saved, so the dialog is closed by hand; the action would otherwise go on waiting
    // for it.
    ModalOverlay::close(dialog);
    test::taskResult(std::move(adding));
}

TEST_F(InventoryScreenTest, EditDialogStartsFromTheStoredItem)
{
    // Both values are outside the usual choices: "odd" is no known category, and no watermaker is
    // configured for this boat.
    const qint64 id = item("Impeller", 3, 1, "odd", "watermaker");
    db().execute("UPDATE inventory_items SET unit_cost_cents = 1250 WHERE id = ?", {id});
    open();
    QCoro::Task<> editing = m_screen->editItem(storedItem(id));
    auto* dialog = waitFor<InventoryItemDialog>();
    ASSERT_NE(dialog, nullptr);
    // The fields start with the texts of minimumText and centsText, which use a decimal point.
    EXPECT_EQ(dialog->findChild<QLineEdit*>("min_quantityField")->text(), "1.0");
    EXPECT_EQ(dialog->findChild<QLineEdit*>("priceField")->text(), "12.50");
    // Stock is changed by movements, so the edit form has no field for it.
    EXPECT_EQ(dialog->findChild<QLineEdit*>("initial_quantityField"), nullptr);
    // The unknown category falls back to spare_parts, and saving writes that to the row, as
    // checked below.
    EXPECT_EQ(dialog->findChild<QComboBox*>("categoryField")->currentData().toString(), "spare_parts");
    auto* equipment = dialog->findChild<QComboBox*>("equipmentField");
    // The key that is not configured is added as the last choice. Saving therefore keeps
    // "watermaker" and does not move the item to other equipment.
    EXPECT_EQ(equipment->itemData(equipment->count() - 1).toString(), "watermaker");
    EXPECT_EQ(equipment->currentText(), "Watermaker");
    type(dialog, "nameField", "Impeller kit");
    test::taskResult(dialog->save());
    test::taskResult(std::move(editing));
    EXPECT_EQ(bar(), "Changes saved");
    const Row row = stored(id);
    EXPECT_EQ(row.value("name").toText(), "Impeller kit");
    EXPECT_EQ(row.value("category").toText(), "spare_parts");
    EXPECT_EQ(row.value("equipment_key").toText(), "watermaker");
    // The untouched "12.50" is read back as 1250 cents, so the field accepts the point it was
    // filled with.
    EXPECT_EQ(row.value("unit_cost_cents").toInt(), 1250);
    EXPECT_EQ(row.value("quantity").toReal(), 3.0);
}

TEST_F(InventoryScreenTest, PhotosOfTheRowAndTheEditor)
{
    const QStringList seven = inventoryTestPhotos(7);
    JsonValue list = JsonValue::array();
    for (const QString& photo : seven)
        list.append(photo);
    // Seven photos go in by SQL, two more than the editor takes.
    const qint64 id = item("Impeller", 1, 0, "spare_parts", "", QString::fromUtf8(list.serialize()));
    open();
    openTile("categoryTile_spare_parts");
    EXPECT_NE(shown<QWidget>(QStringLiteral("itemPhoto_%1").arg(id)), nullptr);

    QCoro::Task<> editing = m_screen->editItem(storedItem(id));
    auto* dialog = waitFor<InventoryItemDialog>();
    ASSERT_NE(dialog, nullptr);
    auto* editor = dialog->findChild<InventoryPhotoEditor*>();
    ASSERT_NE(editor, nullptr);
    // Compared inside EXPECT_TRUE, so a failure does not print the long base64 texts.
    EXPECT_TRUE(editor->photos() == seven.mid(0, 5));
    // Saving without a change still writes the shortened list back, so the two surplus photos are
    // gone from the row.
    test::taskResult(dialog->save());
    test::taskResult(std::move(editing));
    EXPECT_TRUE(InventoryRules::photos(stored(id).value("photos_json")) == seven.mid(0, 5));
    EXPECT_EQ(JsonValue::parse(stored(id).value("photos_json").toText().toUtf8()).size(), 5);

    // One byte over the largest size accepted. The picker below reads this variable by reference,
    // so changing it decides the size of the next pick.
    qint64 nextSize = 1'500'001;
    InventoryPhotoPicker::setPickerForTesting(
        [&nextSize]() -> QCoro::Task<std::optional<QByteArray>> { co_return QByteArray(nextSize, 'x'); });
    QCoro::Task<> changing = m_screen->editItem(storedItem(id));
    dialog = waitFor<InventoryItemDialog>();
    ASSERT_NE(dialog, nullptr);
    editor = dialog->findChild<InventoryPhotoEditor*>();
    auto* add = dialog->findChild<QPushButton*>("addPhotoButton");
    // With five photos there is no room, so adding is off until one is removed.
    EXPECT_FALSE(add->isEnabled());
    click("removePhoto_4", dialog);
    EXPECT_TRUE(add->isEnabled());
    test::taskResult(editor->addPhoto());
    // A refused photo leaves the list at four, and the exact limit is accepted right after.
    EXPECT_EQ(bar(), "Photo is too large");
    EXPECT_EQ(editor->photos().size(), 4);
    nextSize = 1'500'000;
    test::taskResult(editor->addPhoto());
    EXPECT_EQ(editor->photos().size(), 5);
    EXPECT_TRUE(editor->photos().back() == QString::fromLatin1(QByteArray(1'500'000, 'x').toBase64()));
    EXPECT_FALSE(add->isEnabled());
    // Goes from the last photo to the first, so the number asked for still exists after each
    // removal.
    for (int i = 4; i >= 0; --i)
        click(QStringLiteral("removePhoto_%1").arg(i), dialog);
    test::taskResult(dialog->save());
    test::taskResult(std::move(changing));
    EXPECT_TRUE(stored(id).value("photos_json").toText() == "[]");

    // The co_return after the throw makes the lambda a coroutine. The exception then arrives when
    // the task is awaited; without it, the call itself would throw.
    InventoryPhotoPicker::setPickerForTesting([]() -> QCoro::Task<std::optional<QByteArray>> {
        throw std::runtime_error("picker gone");
        co_return std::nullopt;
    });
    QCoro::Task<> again = m_screen->editItem(storedItem(id));
    dialog = waitFor<InventoryItemDialog>();
    ASSERT_NE(dialog, nullptr);
    test::taskResult(dialog->findChild<InventoryPhotoEditor*>()->addPhoto());
    EXPECT_EQ(bar(), "Could not select photo");
    click("cancelButton", dialog);
    test::taskResult(std::move(again));
}

TEST_F(InventoryScreenTest, APickedImageIsScaledToFitAndStoredAsJpeg)
{
    // Scaled by 0.4, so that 3000 becomes 1200 and 1500 becomes 600: the longer side sets the
    // factor and the proportions stay.
    QImage image(3000, 1500, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = root() + "/big.png";
    ASSERT_TRUE(image.save(path));
    const QByteArray photo = InventoryPhotoPicker::photoFromFile(path);
    // Naming the format makes the decoding fail for any other kind of data, and the size below
    // would then be empty.
    const QImage stored = QImage::fromData(photo, "JPEG");
    EXPECT_EQ(stored.size(), QSize(1200, 600));
    QFile text(root() + "/notes.txt");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not an image");
    text.close();
    // A file that is no image ends in a FormatError and not in empty photo data.
    EXPECT_THROW(InventoryPhotoPicker::photoFromFile(text.fileName()), FormatError);
}

TEST_F(InventoryScreenTest, HistoryListsMovementsNewestDateTextFirst)
{
    const qint64 id = item("Impeller", 2, 0);
    // The second movement has a null reason. Both have the same day, and the text with "T10:00"
    // sorts above the one with "T00:00", so 'a' is listed first.
    db().execute(
        "INSERT INTO inventory_movements (uuid, item_id, movement_type, quantity_change, quantity_after, movement_date, "
        "reason, created_at) VALUES ('a', ?, 'in', 3, 3, '2024-05-03T10:00:00.000Z', 'Initial stock', 't'), "
        "('b', ?, 'out', -1, 2, '2024-05-03T00:00:00.000', NULL, 't')",
        {id, id});
    open();
    QCoro::Task<> showing = m_screen->showHistory(storedItem(id));
    auto* dialog = waitFor<InventoryHistoryDialog>();
    ASSERT_NE(dialog, nullptr);
    // The change with its sign, then the quantity after it.
    EXPECT_EQ(dialog->findChild<ListTile*>("movement_0")->title(), "+3  →  3");
    EXPECT_EQ(dialog->findChild<ListTile*>("movement_0")->subtitle(), "2024-05-03 · Initial stock");
    EXPECT_EQ(dialog->findChild<ListTile*>("movement_1")->title(), "-1  →  2");
    // A null reason leaves the separator with nothing behind it.
    EXPECT_EQ(dialog->findChild<ListTile*>("movement_1")->subtitle(), "2024-05-03 · ");
    click("closeButton", dialog);
    test::taskResult(std::move(showing));
}

TEST_F(InventoryScreenTest, DeleteOnlyWithoutStock)
{
    const qint64 kept = item("Flare", 0.5, 0, "safety");
    const qint64 empty = item("Old flare", 0, 0, "safety");
    open();
    // The answer is set before the action starts, so no dialog has to be pressed. Even with a yes,
    // the remaining 0.5 refuses the deletion.
    Dialogs::answerNextConfirmForTesting(true);
    test::taskResult(m_screen->deleteItem(storedItem(kept)));
    EXPECT_EQ(bar(), "Cannot delete an item with remaining stock.");
    EXPECT_EQ(table("inventory_items").size(), 2u);
    // The item is empty and could go, so it is the no alone that keeps it.
    Dialogs::answerNextConfirmForTesting(false);
    test::taskResult(m_screen->deleteItem(storedItem(empty)));
    EXPECT_EQ(table("inventory_items").size(), 2u);
    Dialogs::answerNextConfirmForTesting(true);
    test::taskResult(m_screen->deleteItem(storedItem(empty)));
    reloaded();
    EXPECT_EQ(bar(), "Item permanently deleted.");
    EXPECT_EQ(table("inventory_items").size(), 1u);
    // The latest request belongs to the confirmed deletion; its text must name the item and say
    // that the history goes too.
    EXPECT_EQ(Dialogs::requestsForTesting().back().message,
              "Permanently delete \"Old flare\" and all its movement history? This cannot be undone.");
}

TEST_F(InventoryScreenTest, RightsOfASharedBoatShapeTheControls)
{
    test::FakeSharedBoat shared;
    // The shared boat has id 1 in the projection, so the item and the page below are given that id
    // and not the fixture's boat.
    shared.projection().execute("INSERT INTO boats (id, name, created_at, updated_at) VALUES (1, 'a', 't', 't')");
    const qint64 id = item("Impeller", 2, 0, "spare_parts", "", R"(["cGhvdG8="])", &shared.projection(), 1);
    // This crew member may read and update but was given no right to create or delete, which takes
    // the new item button and the delete option away.
    open("en", R"({"owner":false,"role":"crew","permissions":{"inventory.read":true,"inventory.update":true}})",
         &shared.service(), 1);
    EXPECT_EQ(shown<QPushButton>("newItemButton"), nullptr);
    openTile("categoryTile_spare_parts");
    // Moving stock is offered as a button on the row, while the options sheet below leaves it out.
    EXPECT_NE(shown<QToolButton>(QStringLiteral("moveButton_%1").arg(id)), nullptr);

    const InventoryItem sharedItem = InventoryItem::fromRow(
        shared.projection().query("SELECT * FROM inventory_items").front());
    QCoro::Task<> options = m_screen->showItemOptions(sharedItem);
    auto* sheet = waitFor<InventoryOptionsSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QWidget*>("option_move"), nullptr);
    EXPECT_EQ(sheet->findChild<QWidget*>("option_delete"), nullptr);
    EXPECT_NE(sheet->findChild<QWidget*>("option_history"), nullptr);
    // Choosing edit opens the item dialog from within the same action, so awaiting options further
    // down covers the edit as well.
    click("option_edit", sheet);
    auto* dialog = waitFor<InventoryItemDialog>();
    ASSERT_NE(dialog, nullptr);
    // Photos and dimensions are not offered here. The save must leave both as they are in the row,
    // which the last checks confirm.
    EXPECT_EQ(dialog->findChild<InventoryPhotoEditor*>(), nullptr);
    EXPECT_EQ(dialog->findChild<QLineEdit*>("dimensionsField"), nullptr);
    type(dialog, "nameField", "Impeller kit");
    test::taskResult(dialog->save());
    test::taskResult(std::move(options));
    const Row after = shared.projection().query("SELECT * FROM inventory_items").front();
    EXPECT_EQ(after.value("name").toText(), "Impeller kit");
    EXPECT_EQ(after.value("photos_json").toText(), R"(["cGhvdG8="])");
    EXPECT_EQ(after.value("dimensions").toText(), "1 × 2 mm");
}

TEST_F(InventoryScreenTest, GreekTexts)
{
    item("Φίλτρο", 0, 1);
    open("el");
    EXPECT_EQ(labelText("registeredItems"), "1 καταχωρισμένα είδη");
    EXPECT_EQ(shown<InventoryTile>("categoryTile_safety")->header()->title(), "Εξοπλισμός ασφαλείας");
    EXPECT_EQ(shown<QPushButton>("newItemButton")->text(), "Νέο είδος");
}

TEST_F(InventoryScreenTest, TheMaintenanceScreenShowsItAsItsPartsTab)
{
    m_host = std::make_unique<QWidget>();
    m_host->resize(800, 1200);
    auto* layout = new QVBoxLayout(m_host.get());
    // Built by hand because open() makes an inventory page of its own. m_screen stays null in this
    // test, so bar() and reloaded() cannot be used.
    auto* maintenance = new MaintenanceScreen(boat, "Aura", "en", std::nullopt, false, false, m_host.get());
    layout->addWidget(maintenance);
    m_host->show();
    ASSERT_TRUE(test::waitUntil([maintenance] { return !maintenance->loading(); }));
    // The page exists before its tab is chosen and is merely hidden.
    ASSERT_NE(maintenance->page<InventoryScreen>(MaintenanceTab::Parts), nullptr);
    EXPECT_FALSE(maintenance->page<InventoryScreen>(MaintenanceTab::Parts)->isVisibleTo(m_host.get()))
        << "the Engines tab comes first";
    maintenance->selectTab(MaintenanceTab::Parts);
    EXPECT_TRUE(maintenance->page<InventoryScreen>(MaintenanceTab::Parts)->isVisibleTo(m_host.get()));
}

TEST_F(InventoryScreenTest, AnItemChangedOnAnotherPageShowsAndAnotherBoatsChangeReadsNothing)
{
    const qint64 kept = item("Impeller", 5, 1);
    // The two items to be deleted have no stock, since deletion refuses an item that still has
    // some.
    const qint64 gone = item("Filter", 0, 1);
    const qint64 otherBoat = addBoat("Boreas");
    const qint64 elsewhere = item("Belt", 0, 1, "spare_parts", "", SqlValue(), nullptr, otherBoat);
    open();
    openTile("categoryTile_spare_parts");
    ASSERT_NE(shown<QToolButton>(QStringLiteral("moveButton_%1").arg(gone)), nullptr);

    // Another boat's write: the page does not read again.
    const int loadsBefore = m_screen->loadCountForTesting();
    // Goes to InventoryRecords directly, so the page can learn of the write only from outside its
    // own actions.
    test::taskResult(InventoryRecords::deleteItem(service(), otherBoat, elsewhere));
    // Runs the timers that are due, so a reload that was merely delayed would show in the count
    // before it is compared.
    test::fireDueTimers();
    settle();
    EXPECT_EQ(m_screen->loadCountForTesting(), loadsBefore);

    // This boat's, made by another page: the row goes without a press here.
    test::taskResult(InventoryRecords::deleteItem(service(), boat, gone));
    // Waits for a higher load count as well as for loading() to end: right after the write
    // loading() may still be false because the reload has not begun.
    ASSERT_TRUE(
        test::waitFollowing([&] { return m_screen->loadCountForTesting() > loadsBefore && !m_screen->loading(); }));
    // The tile is opened again so that a missing button means the row is gone, not that it is
    // hidden; the button of the kept item confirms that the tile is open.
    openTile("categoryTile_spare_parts");
    EXPECT_EQ(shown<QToolButton>(QStringLiteral("moveButton_%1").arg(gone)), nullptr);
    EXPECT_NE(shown<QToolButton>(QStringLiteral("moveButton_%1").arg(kept)), nullptr);
}
