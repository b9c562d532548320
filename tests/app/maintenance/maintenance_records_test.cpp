/*
 * Checks how database rows become the typed records for inventory, refuellings, crew tasks,
 * planned services and engine meters, above all for NULL, absent, blank and text-held values. Rows
 * pass through a type's fromRow, or through recordsFromRows for a list, and some records go on
 * into the forms and titles made from them. The rules differ by type and even by column: an
 * inventory quantity held as text is read as a number, but a refuelling's litres are not. One
 * shared conversion could therefore not replace them without changing results.
 */
#include "app/core/records_from_rows.h"
#include "app/equipment_services/engine_meter_reading.h"
#include "app/equipment_services/planned_service.h"
#include "app/inventory/inventory_item_form.h"
#include "app/inventory/inventory_movement_form.h"
#include "app/inventory/inventory_record.h"
#include "app/maintenance/crew_task.h"
#include "app/maintenance/crew_task_checklist.h"
#include "app/maintenance/fuel_record.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// A default-made SqlValue is NULL. With it the cases can tell a column that holds NULL from one
// the row does not have.
const SqlValue kNull;

} // namespace

TEST(MaintenanceRecordsTest, AnInventoryItemKeepsNoPriceApartFromZeroAndReadsTextHeldNumbers)
{
    struct Case {
        const char* what;
        Row row;
        double quantity;
        double minimum;
        const char* unit;
        // Without a value no price is known, while 0 is the price of a free part; the dialogs show
        // the first as an empty text and the second as 0.00.
        std::optional<double> cents;
        const char* price; // as the edit and movement dialogs show it
        QStringList photos;
    };
    // A NULL or absent unit becomes pcs, but a stored blank stays blank. Cents are divided by 100
    // for display, so the text "1250" shows as 12.50. Photos that are not valid JSON give an empty
    // list and leave the rest of the item readable, here its quantity of 3.
    const Case cases[] = {
        {"NULLs",
         Row{{"id", 1},
             {"name", kNull},
             {"quantity", kNull},
             {"min_quantity", kNull},
             {"unit", kNull},
             {"unit_cost_cents", kNull},
             {"photos_json", kNull}},
         0,
         0,
         "pcs",
         std::nullopt,
         "",
         {}},
        {"numbers held as text",
         Row{{"id", 2},
             {"quantity", "2.5"},
             {"min_quantity", "1"},
             {"unit", "L"},
             {"unit_cost_cents", "1250"},
             {"photos_json", R"(["a","b"])"}},
         2.5,
         1,
         "L",
         1250,
         "12.50",
         {"a", "b"}},
        {"a free part and a blank unit",
         Row{{"id", 3},
             {"quantity", 0},
             {"min_quantity", 0.0},
             {"unit", ""},
             {"unit_cost_cents", 0},
             {"photos_json", "[]"}},
         0,
         0,
         "",
         0,
         "0.00",
         {}},
        {"unreadable photos",
         Row{{"id", 4}, {"quantity", 3}, {"photos_json", "not json"}},
         3,
         0,
         "pcs",
         std::nullopt,
         "",
         {}},
        {"missing columns", Row{{"id", 5}}, 0, 0, "pcs", std::nullopt, "", {}},
    };
    for (const Case& c : cases) {
        const InventoryItem item = InventoryItem::fromRow(c.row);
        EXPECT_EQ(item.quantity, c.quantity) << c.what;
        EXPECT_EQ(item.minQuantity, c.minimum) << c.what;
        EXPECT_EQ(item.unit, QString::fromLatin1(c.unit)) << c.what;
        EXPECT_EQ(item.unitCostCents, c.cents) << c.what;
        EXPECT_EQ(item.photos, c.photos) << c.what;
        // No case stores a name, so NULL and absent alike must read as empty. The comparison does
        // not tell a null QString from an empty one.
        EXPECT_EQ(item.name, QString()) << c.what;
        // The edit form and the movement form must show the same text for the same stored cents.
        EXPECT_EQ(InventoryItemForm::fromItem(item).price, QString::fromLatin1(c.price)) << c.what;
        EXPECT_EQ(InventoryMovementForm::forItem(item, QDate(2025, 1, 1)).unitPrice, QString::fromLatin1(c.price))
            << c.what;
    }
}

TEST(MaintenanceRecordsTest, TheItemsFormShowsEveryStoredTextAndAKnownCategory)
{
    // The stored values all differ, so a form field filled from the wrong column shows up in the
    // comparison.
    const InventoryItem item = InventoryItem::fromRow(Row{{"id", 9},
                                                          {"name", "Impeller"},
                                                          {"category", "tools"},
                                                          {"equipment_key", "port"},
                                                          {"manufacturer", "Jabsco"},
                                                          {"model", "1210"},
                                                          {"part_number", "PN-7"},
                                                          {"serial_number", "S1"},
                                                          {"dimensions", "6 cm"},
                                                          {"storage_location", "Locker 3"},
                                                          {"supplier", "Chandlery"},
                                                          {"min_quantity", 2},
                                                          {"notes", "spare"}});
    const InventoryItemForm form = InventoryItemForm::fromItem(item);
    // Gathered into one list in the order of the expected texts below; a field added here needs
    // its text at the same place there.
    const QStringList shown{form.category,        form.equipmentKey, form.name,         form.manufacturer,
                            form.model,           form.partNumber,   form.serialNumber, form.dimensions,
                            form.storageLocation, form.supplier,     form.minimum,      form.notes};
    // The minimum is stored as the whole number 2 but shown with a decimal, as 2.0.
    EXPECT_EQ(shown,
              (QStringList{"tools", "port", "Impeller", "Jabsco", "1210", "PN-7", "S1", "6 cm", "Locker 3", "Chandlery",
                           "2.0", "spare"}));
    // A category the form does not know is replaced by spare_parts instead of being carried along
    // as stored.
    EXPECT_EQ(InventoryItemForm::fromItem(InventoryItem::fromRow(Row{{"category", "mystery"}})).category,
              "spare_parts");
}

TEST(MaintenanceRecordsTest, AHistoryEntryReadsMissingValuesAsNothing)
{
    // The second row has its columns but all NULL, the third has no columns at all, and both must
    // read alike. The first holds its change as the text "-1.5", which must come out as a negative
    // number.
    const std::vector<InventoryHistoryEntry> entries = recordsFromRows<InventoryHistoryEntry>(
        {Row{{"quantity_change", "-1.5"},
             {"quantity_after", 2},
             {"movement_date", "2024-05-03T00:00:00.000"},
             {"reason", "damage"}},
         Row{{"quantity_change", kNull}, {"quantity_after", kNull}, {"movement_date", kNull}, {"reason", kNull}},
         Row()});
    // A row without any values still makes an entry, so entries and rows match one to one. The
    // count is asserted because the entries are indexed next.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].quantityChange, -1.5);
    EXPECT_EQ(entries[0].quantityAfter, 2.0);
    EXPECT_EQ(entries[0].movementDate, "2024-05-03T00:00:00.000");
    EXPECT_EQ(entries[0].reason, "damage");
    for (size_t i = 1; i < entries.size(); ++i) {
        // A missing amount reads as 0 and so looks the same as a stored 0, unlike the hours of a
        // refuelling in the next test.
        EXPECT_EQ(entries[i].quantityChange, 0.0) << i;
        EXPECT_EQ(entries[i].quantityAfter, 0.0) << i;
        EXPECT_EQ(entries[i].movementDate, QString()) << i;
        EXPECT_EQ(entries[i].reason, QString()) << i;
    }
}

TEST(MaintenanceRecordsTest, ARefuellingCountsOnlyStoredNumbersAndKeepsNoHoursApartFromZero)
{
    struct Case {
        const char* what;
        Row row;
        double liters;
        double total;
        // Hours are optional because 0 is a possible reading: a stored 0 stays 0, while NULL or an
        // absent column gives no value.
        std::optional<qint64> hours;
        const char* location;
    };
    // The columns of one record follow different rules. In the text case the litres "40" and the
    // cost "80" count as 0, yet the hours "12" are read as 12. A NULL or absent location becomes
    // an empty text.
    const Case cases[] = {
        {"numbers", Row{{"id", 1}, {"liters", 40.5}, {"total_cost", 80}, {"engine_hours", 0}, {"location", "Lavrio"}},
         40.5, 80, 0, "Lavrio"},
        // The card never read a text as a number, so a typed-in "40" shows as 0 litres.
        {"text", Row{{"id", 2}, {"liters", "40"}, {"total_cost", "80"}, {"engine_hours", "12"}, {"location", ""}}, 0, 0,
         12, ""},
        {"NULLs",
         Row{{"id", 3}, {"liters", kNull}, {"total_cost", kNull}, {"engine_hours", kNull}, {"location", kNull}}, 0, 0,
         std::nullopt, ""},
        {"missing columns", Row{{"id", 4}}, 0, 0, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const FuelRecord record = FuelRecord::fromRow(c.row);
        EXPECT_EQ(record.liters, c.liters) << c.what;
        EXPECT_EQ(record.totalCost, c.total) << c.what;
        EXPECT_EQ(record.engineHours, c.hours) << c.what;
        EXPECT_EQ(record.location, QString::fromUtf8(c.location)) << c.what;
    }
}

TEST(MaintenanceRecordsTest, ACrewTaskKeepsANullNameApartFromABlankOne)
{
    struct Case {
        const char* what;
        Row row;
        const char* englishTitle;
        const char* category;
        // Can be negative, as the stored -2 shows, so no number is free to stand for "none" and
        // the optional has to do it.
        std::optional<qint64> daysLeft;
        bool custom;
    };
    // Only a NULL or absent English name gives way to the task key; a blank one is shown blank. A
    // NULL or absent category becomes other. The custom flag asks for exactly 1, as number or
    // text, so 2 is not custom although it is not zero.
    const Case cases[] = {
        {"stored",
         Row{{"task_key", "oil"}, {"name_en", "Oil"}, {"category", "weekly"}, {"days_left", -2}, {"is_custom", 1}},
         "Oil", "weekly", -2, true},
        {"NULL name falls back to the key",
         Row{{"task_key", "oil"}, {"name_en", kNull}, {"category", kNull}, {"days_left", kNull}, {"is_custom", 0}},
         "oil", "other", std::nullopt, false},
        {"blank name stays blank", Row{{"task_key", "oil"}, {"name_en", ""}, {"days_left", "3"}, {"is_custom", "1"}},
         "", "other", 3, true},
        {"only 1 is custom", Row{{"task_key", "oil"}, {"is_custom", 2}}, "oil", "other", std::nullopt, false},
    };
    for (const Case& c : cases) {
        const CrewTask task = CrewTask::fromRow(c.row);
        // Title and category are asked of the checklist, whose answers include the fallbacks; the
        // days and the custom flag are read from the record itself.
        EXPECT_EQ(CrewTaskChecklist::title(task, "en"), QString::fromLatin1(c.englishTitle)) << c.what;
        EXPECT_EQ(CrewTaskChecklist::category(task), QString::fromLatin1(c.category)) << c.what;
        EXPECT_EQ(task.daysLeft, c.daysLeft) << c.what;
        EXPECT_EQ(task.isCustom, c.custom) << c.what;
    }
}

TEST(MaintenanceRecordsTest, APlannedServiceKeepsNoIntervalApartFromZero)
{
    struct Case {
        const char* what;
        Row row;
        std::optional<qint64> intervalHours;
        std::optional<qint64> intervalMonths;
        std::optional<qint64> lastHours;
        std::optional<QString> engineKey;
        std::optional<QString> greekName;
    };
    // An interval of 0 months stays 0 and only NULL or an absent column gives no value, so code
    // that merely tests for a value also takes the 0 as one. The same holds for texts: a blank
    // engine key or name is present but empty.
    const Case cases[] = {
        {"numbers",
         Row{{"service_key", "oil"},
             {"interval_hours", 200},
             {"interval_months", 0},
             {"last_service_hours", 0},
             {"engine_key", "port"},
             {"name_el", "Λάδια"}},
         200, 0, 0, QString("port"), QString("Λάδια")},
        {"numbers held as text",
         Row{{"service_key", "oil"},
             {"interval_hours", "250"},
             {"interval_months", "12"},
             {"last_service_hours", "90"},
             {"engine_key", ""},
             {"name_el", ""}},
         250, 12, 90, QString(""), QString("")},
        {"NULLs",
         Row{{"service_key", "oil"},
             {"interval_hours", kNull},
             {"interval_months", kNull},
             {"last_service_hours", kNull},
             {"engine_key", kNull},
             {"name_el", kNull}},
         std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"missing columns", Row{{"service_key", "oil"}}, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        const PlannedService service = PlannedService::fromRow(c.row);
        EXPECT_EQ(service.serviceKey, "oil") << c.what;
        EXPECT_EQ(service.intervalHours, c.intervalHours) << c.what;
        EXPECT_EQ(service.intervalMonths, c.intervalMonths) << c.what;
        EXPECT_EQ(service.lastServiceHours, c.lastHours) << c.what;
        EXPECT_EQ(service.engineKey, c.engineKey) << c.what;
        // Without a Greek name the result has no value and does not fall back to the service key,
        // unlike the title of a crew task, so whoever shows the name must handle that.
        EXPECT_EQ(service.name("el"), c.greekName) << c.what;
    }
}

TEST(MaintenanceRecordsTest, AMeterReadingWithoutHoursHasNone)
{
    // One row each for a stored 0, a number held as text and a NULL, read in one go to show that
    // they do not affect each other and keep their order.
    const std::vector<EngineMeterReading> readings = recordsFromRows<EngineMeterReading>(
        {Row{{"engine_key", "port"}, {"hours", 0}}, Row{{"engine_key", "center"}, {"hours", "1200"}},
         Row{{"engine_key", "stbd"}, {"hours", kNull}}});
    ASSERT_EQ(readings.size(), 3u);
    EXPECT_EQ(readings[0].hours, 0);
    EXPECT_EQ(readings[1].hours, 1200);
    // An engine without hours stays in the list with its key; only its hours have no value. The 0
    // of the port engine is a reading and must not be mixed up with that.
    EXPECT_EQ(readings[2].hours, std::nullopt);
    EXPECT_EQ(readings[2].engineKey, "stbd");
}
