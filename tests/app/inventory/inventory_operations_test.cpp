/*
 * Runs the stock operations of InventoryRecords against the fixture's database: adding, editing,
 * moving, listing and deleting items, with results read back from the tables by SQL. The fixture
 * pins the clock and creates a boat, and its helpers run a task to its end, so the steps of a test
 * take effect in the order written. Refused operations are checked by the message of the
 * StateError they end with, and in several places by tables left as they were. The last test sends
 * the same operations to a shared boat, whose rows live in a projection database apart from the
 * fixture's own.
 */
#include "app/core/errors.h"
#include "app/inventory/inventory_records.h"
#include "app/inventory/inventory_rules.h"
#include "app/store/database.h"
#include "tests/app/maintenance/maintenance_test.h"
#include "tests/support/debug_capture.h"
#include "tests/support/task_result.h"

#include <gtest/gtest.h>

using namespace pelorin;
using namespace std::chrono_literals;

namespace {

// Fills the optional photos and dimensions but leaves the unit cost unset, so a test that needs a
// cost sets it itself. Stock is not among the fields: it is passed to addItem separately.
InventoryItemFields inventoryFields(const QString& name)
{
    InventoryItemFields fields;
    fields.name = name;
    fields.category = QStringLiteral("spare_parts");
    fields.supplier = QStringLiteral("Chandlery");
    fields.minQuantity = 1;
    fields.dimensions = QStringLiteral("10 × 20 mm");
    fields.photos = QStringList{QStringLiteral("cGhvdG8=")};
    return fields;
}

// The date is a midnight without a zone mark, unlike the UTC text booked for initial stock. The
// quantity is given unsigned and the flag carries the direction. Reason and notes pass through
// fromLatin1, so they must stay within Latin-1.
InventoryMovement inventoryMove(bool added, double quantity, const char* reason = "installation",
                                const char* notes = "")
{
    return {added, quantity, QStringLiteral("2026-03-10T00:00:00.000"), QString::fromLatin1(reason),
            QString::fromLatin1(notes)};
}

class InventoryOperationsTest : public test::MaintenanceTest {
protected:
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        // 12:30 local time is expected back as 10:30Z in the stored rows, so these tests count on
        // a zone two hours ahead of UTC on this date.
        time().setNow(QDateTime(QDate(2026, 3, 10), QTime(12, 30)));
        boat = addBoat("Aura");
    }

    qint64 add(const QString& name, double quantity)
    {
        return test::taskResult(InventoryRecords::addItem(service(), boat, inventoryFields(name), quantity));
    }
    void move(qint64 item, InventoryMovement movement)
    {
        test::taskResult(InventoryRecords::moveStock(service(), boat, item, std::move(movement)));
    }
    // Reads the stored column, not a sum over the movements, so a test can tell whether the item
    // row itself was updated.
    double quantity(qint64 item)
    {
        return db().scalar("SELECT quantity FROM inventory_items WHERE id = ?", {item}).toReal();
    }
    // The message of the StateError the task ends with; empty when it succeeds.
    template <typename T> static QString failure(QCoro::Task<T> task)
    {
        // StateError alone is turned into text. Another exception leaves the helper and fails the
        // test instead of looking like a refusal.
        try {
            test::taskResult(std::move(task));
        } catch (const StateError& error) {
            return error.message();
        }
        return QString();
    }

    qint64 boat = 0;
};

} // namespace

TEST_F(InventoryOperationsTest, ItemsOfTheBoatByNameIgnoringCase)
{
    // In plain byte order "bilge pump" would come last, since small letters sort after capitals.
    // Expecting it between "Anode" and "Zinc" proves that case is ignored.
    add("bilge pump", 0);
    add("Anode", 0);
    add("Zinc", 0);
    // "Alpha" would head the list if items of another boat leaked into it.
    const qint64 other = addBoat("Other");
    test::taskResult(InventoryRecords::addItem(service(), other, inventoryFields("Alpha"), 0));
    QStringList names;
    for (const Row& row : test::taskResult(InventoryRecords::items(service(), boat)))
        names << row.value("name").toText();
    EXPECT_EQ(names, QStringList({"Anode", "bilge pump", "Zinc"}));
}

TEST_F(InventoryOperationsTest, AddBooksTheInitialStockInTheSameChange)
{
    test::DebugCapture debug;
    const qint64 empty = add("Belt", 0);
    // An initial quantity of zero books no movement, so the table is still empty after the first
    // add.
    EXPECT_EQ(table("inventory_movements").size(), 0u);
    const qint64 stocked = add("Impeller", 3);
    const Rows movements = table("inventory_movements");
    ASSERT_EQ(movements.size(), 1u);
    const Row& initial = movements.front();
    EXPECT_EQ(initial.value("item_id").toInt(), stocked);
    EXPECT_EQ(initial.value("movement_type").toText(), "in");
    EXPECT_EQ(initial.value("quantity_change").toReal(), 3.0);
    EXPECT_EQ(initial.value("quantity_after").toReal(), 3.0);
    EXPECT_EQ(initial.value("reason").toText(), "Initial stock");
    EXPECT_TRUE(initial.value("notes").isNull());
    // The initial booking takes the pinned clock, written in UTC, for both its dates.
    EXPECT_EQ(initial.value("movement_date").toText(), "2026-03-10T10:30:00.000Z");
    EXPECT_EQ(initial.value("created_at").toText(), "2026-03-10T10:30:00.000Z");
    const Row item = db().query("SELECT * FROM inventory_items WHERE id = ?", {stocked}).front();
    EXPECT_EQ(item.value("quantity").toReal(), 3.0);
    EXPECT_EQ(item.value("unit").toText(), "pcs");
    EXPECT_EQ(item.value("photos_json").toText(), R"(["cGhvdG8="])");
    EXPECT_EQ(item.value("updated_at").toText(), item.value("created_at").toText());
    EXPECT_NE(empty, stocked);
    // One line for each add, including the one without stock.
    EXPECT_EQ(debug.lines().count("Inventory add: saved; backup requested"), 2);
    EXPECT_GT(time().pendingTimers(), 0);
}

TEST_F(InventoryOperationsTest, EditChangesOneRowOfTheBoatAndLeavesStockAlone)
{
    const qint64 item = add("Impeller", 3);
    InventoryItemFields fields = inventoryFields("Impeller kit");
    fields.unitCostCents = qint64(1250);
    fields.minQuantity = 2;
    test::taskResult(InventoryRecords::editItem(service(), boat, item, fields));
    const Row row = db().query("SELECT * FROM inventory_items WHERE id = ?", {item}).front();
    EXPECT_EQ(row.value("name").toText(), "Impeller kit");
    EXPECT_EQ(row.value("unit_cost_cents").toInt(), 1250);
    EXPECT_EQ(row.value("min_quantity").toReal(), 2.0);
    EXPECT_EQ(row.value("quantity").toReal(), 3.0);

    test::DebugCapture debug;
    // The right item under the wrong boat and an unused id under the right boat end with the same
    // message, so the boat is part of the lookup and not just the id.
    const qint64 other = addBoat("Other");
    EXPECT_EQ(failure(InventoryRecords::editItem(service(), other, item, fields)), "Item not found");
    EXPECT_EQ(failure(InventoryRecords::editItem(service(), boat, item + 99, fields)), "Item not found");
    EXPECT_TRUE(debug.contains("Inventory edit error: Bad state: Item not found"));
}

TEST_F(InventoryOperationsTest, MovementsAgainstTheStoredQuantity)
{
    const qint64 item = add("Impeller", 5);
    // The whole table is kept for comparison, so a refused movement may neither add a row nor
    // alter one.
    const Rows before = table("inventory_movements");
    test::DebugCapture debug;
    EXPECT_EQ(failure(InventoryRecords::moveStock(service(), boat, item, inventoryMove(false, 5.5))),
              "Insufficient stock");
    EXPECT_EQ(table("inventory_movements"), before);
    EXPECT_EQ(quantity(item), 5.0);
    EXPECT_TRUE(debug.contains("Inventory stock error: Bad state: Insufficient stock"));

    // Taking out exactly what is there is allowed: 5 - 5 leaves 0, while 5.5 was refused above.
    move(item, inventoryMove(false, 5));
    EXPECT_EQ(quantity(item), 0.0);
    EXPECT_TRUE(debug.contains("Inventory movement: saved; backup requested"));
    const Row used = table("inventory_movements").back();
    EXPECT_EQ(used.value("movement_type").toText(), "out");
    // The stored change carries the sign of the direction, although the movement was given as a
    // plain 5.
    EXPECT_EQ(used.value("quantity_change").toReal(), -5.0);
    EXPECT_EQ(used.value("quantity_after").toReal(), 0.0);
    EXPECT_EQ(used.value("reason").toText(), "installation");
    // The date text is stored as it was handed in, with no conversion to UTC.
    EXPECT_EQ(used.value("movement_date").toText(), "2026-03-10T00:00:00.000");

    EXPECT_EQ(failure(InventoryRecords::moveStock(service(), boat, item + 99, inventoryMove(true, 1))),
              "Item not found");
    EXPECT_EQ(failure(InventoryRecords::moveStock(service(), addBoat("Other"), item, inventoryMove(true, 1))),
              "Item not found");
}

TEST_F(InventoryOperationsTest, AddedStockKeepsPurchaseDetailsInTheNotesOnly)
{
    const qint64 item = add("Impeller", 0);
    // An empty reason on added stock is stored as "Restock"; a reason that was given, such as
    // "transfer" below, is kept.
    move(item, inventoryMove(true, 2.5, "", "Supplier: Marine Co\nUnit price EUR: 12,50"));
    move(item, inventoryMove(false, 1, "transfer", "to the tender"));
    const Rows movements = table("inventory_movements");
    ASSERT_EQ(movements.size(), 2u);
    EXPECT_EQ(movements[0].value("reason").toText(), "Restock");
    EXPECT_EQ(movements[0].value("notes").toText(), "Supplier: Marine Co\nUnit price EUR: 12,50");
    EXPECT_EQ(movements[1].value("reason").toText(), "transfer");
    EXPECT_EQ(movements[1].value("notes").toText(), "to the tender");
    // 0 + 2.5 - 1 = 1.5.
    EXPECT_EQ(quantity(item), 1.5);
    // The supplier named in the notes does not replace the one on the item.
    EXPECT_EQ(db().scalar("SELECT supplier FROM inventory_items WHERE id = ?", {item}).toText(), "Chandlery");
}

TEST_F(InventoryOperationsTest, DecimalAmountsEmptyAnItemExactly)
{
    const qint64 item = add("Oil", 0);
    // As doubles, 0.1 + 0.2 - 0.3 leaves about 5.55e-17. EXPECT_EQ compares exactly, so the 0.0
    // below holds only if the stored quantity is rounded along the way.
    move(item, inventoryMove(true, 0.1));
    move(item, inventoryMove(true, 0.2));
    move(item, inventoryMove(false, 0.3));
    EXPECT_EQ(quantity(item), 0.0);
    test::taskResult(InventoryRecords::deleteItem(service(), boat, item));
    EXPECT_TRUE(table("inventory_items").empty());
    EXPECT_TRUE(table("inventory_movements").empty());
}

TEST_F(InventoryOperationsTest, AnUnroundedRemainderStillCountsAsEmpty)
{
    const qint64 item = add("Oil", 0);
    // Writes the unrounded remainder straight into the row, which the movements themselves would
    // not leave behind.
    db().execute("UPDATE inventory_items SET quantity = ? WHERE id = ?", {0.1 + 0.2 - 0.3, item});
    // The remainder is far smaller than 1e-6, so there is nothing to take out, yet it must not
    // block the deletion that follows.
    EXPECT_EQ(failure(InventoryRecords::moveStock(service(), boat, item, inventoryMove(false, 1e-6))),
              "Insufficient stock");
    test::taskResult(InventoryRecords::deleteItem(service(), boat, item));
    EXPECT_TRUE(table("inventory_items").empty());
}

TEST_F(InventoryOperationsTest, HistoryNewestDateTextFirst)
{
    const qint64 item = add("Impeller", 0);
    // This row goes in by SQL to get a fixed uuid and a date text with a time of day.
    db().execute("INSERT INTO inventory_movements (uuid, item_id, movement_type, quantity_change, quantity_after, "
                 "movement_date, reason, created_at) VALUES ('m1', ?, 'in', 3, 3, '2024-05-03T10:00:00.000Z', "
                 "'Initial stock', 't')",
                 {item});
    // The inserted movement does not touch the item, so its quantity is set to match; taking out 1
    // from a stored 0 would be refused.
    db().execute("UPDATE inventory_items SET quantity = 3 WHERE id = ?", {item});
    // Dates are ordered as text: "T10:00" sorts above "T00:00", so m1 comes first. The two moves
    // share one date, and of these the later booked comes first, hence +1 before -1.
    move(item, {false, 1, "2024-05-03T00:00:00.000", "installation", ""});
    move(item, {true, 1, "2024-05-03T00:00:00.000", "", ""});
    const Rows history = test::taskResult(InventoryRecords::history(service(), boat, item));
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].value("uuid").toText(), "m1");
    EXPECT_EQ(history[1].value("quantity_change").toReal(), 1.0);
    EXPECT_EQ(history[2].value("quantity_change").toReal(), -1.0);
    // Asking for the history under another boat gives an empty list and not an error.
    EXPECT_TRUE(test::taskResult(InventoryRecords::history(service(), addBoat("Other"), item)).empty());
}

TEST_F(InventoryOperationsTest, DeleteOnlyAnEmptyItemWithItsWholeHistory)
{
    const qint64 kept = add("Flare", 0.5);
    // Deletion fails with short codes, unlike the sentences that editing and moving end with.
    EXPECT_EQ(failure(InventoryRecords::deleteItem(service(), boat, kept)), "has_stock");
    EXPECT_EQ(table("inventory_items").size(), 1u);
    EXPECT_EQ(table("inventory_movements").size(), 1u);
    EXPECT_EQ(failure(InventoryRecords::deleteItem(service(), boat, kept + 99)), "not_found");

    const qint64 item = add("Impeller", 0);
    // Five pairs of +1 and -1 bring the item back to 0 with ten movements; with the one for the
    // flares that makes 11.
    for (int n = 0; n < 5; ++n) {
        move(item, inventoryMove(true, 1));
        move(item, inventoryMove(false, 1));
    }
    ASSERT_EQ(table("inventory_movements").size(), 11u);
    test::DebugCapture debug;
    test::taskResult(InventoryRecords::deleteItem(service(), boat, item));
    EXPECT_EQ(table("inventory_items").size(), 1u);
    // The movement left over belongs to the flares, so the deletion took the history of its own
    // item and no other.
    EXPECT_EQ(table("inventory_movements").size(), 1u);
    EXPECT_TRUE(debug.contains("Inventory delete: saved; backup requested"));
}

TEST_F(InventoryOperationsTest, ASharedBoatWritesItsProjectionAndKeepsStoredPhotos)
{
    test::FakeSharedBoat shared;
    // The projection needs its own boat row with id 1, the id that the operations below are given.
    shared.projection().execute("INSERT INTO boats (id, name, created_at, updated_at) VALUES (1, 'a', 't', 't')");
    InventoryItemFields fields = inventoryFields("Impeller");
    const qint64 item = test::taskResult(InventoryRecords::addItem(shared.service(), 1, fields, 2));
    EXPECT_EQ(shared.log, QStringList({"start", "end"}));
    fields.name = QStringLiteral("Impeller kit");
    // An unset field means "leave as stored", not "clear": the row must still hold the photo and
    // the dimensions after the edit.
    fields.photos.reset();
    fields.dimensions.reset();
    time().advance(3s);
    test::taskResult(InventoryRecords::editItem(shared.service(), 1, item, fields));
    test::taskResult(InventoryRecords::moveStock(shared.service(), 1, item, inventoryMove(false, 2)));
    const Row row = shared.projection().query("SELECT * FROM inventory_items").front();
    EXPECT_EQ(row.value("name").toText(), "Impeller kit");
    EXPECT_EQ(row.value("photos_json").toText(), R"(["cGhvdG8="])");
    EXPECT_EQ(row.value("dimensions").toText(), "10 × 20 mm");
    EXPECT_EQ(row.value("quantity").toReal(), 0.0);
    EXPECT_EQ(shared.projection().query("SELECT * FROM inventory_movements").size(), 2u);
    // Nothing reaches the fixture's own database, and no timer is left waiting, in contrast to an
    // add on a boat of one's own.
    EXPECT_TRUE(table("inventory_items").empty());
    EXPECT_EQ(time().pendingTimers(), 0);
}
