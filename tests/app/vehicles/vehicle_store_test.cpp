/*
 * Checks how vehicles, their service entries and their obligations are kept in the database: the
 * schema repair, deletion, listing order and the paid date. Forms pass through vehicleValues and
 * serviceEntry before they reach VehicleStore, so the stored rows have the shape the rules
 * produce. Two vehicles are used where a write must stay within one of them, the second showing
 * that nothing else moved. The current day is handed to the obligation writes as an argument,
 * which lets a test step through days without a clock.
 */
#include "app/store/database.h"
#include "app/store/schema.h"
#include "app/store/transaction.h"
#include "app/vehicles/vehicle_store.h"
#include "tests/app/finance/finance_test.h"

using namespace pelorin;

namespace {

class VehicleStoreTest : public test::FinanceTest {
protected:
    // Returns the new row's id. The result of vehicleValues is dereferenced unchecked, so the
    // model must not be blank.
    qint64 addVehicle(const char* make, const char* model)
    {
        VehicleForm form;
        form.make = QString::fromUtf8(make);
        form.model = QString::fromUtf8(model);
        return VehicleStore::insertVehicle(db(), *vehicleValues(form));
    }
    // Everything but the paid flag is fixed, so a change in the paid date can come only from that
    // flag or the day passed in.
    static VehicleObligation insurance(bool paid)
    {
        return {QStringLiteral("insurance"), QStringLiteral("2027-01-10"), 150, paid};
    }
    // Reads the column straight from the table, which keeps a NULL visible as such.
    SqlValue paidDate(qint64 id)
    {
        return db().scalar(QStringLiteral("SELECT paid_date FROM personal_vehicle_obligations WHERE id = ?"), {id});
    }
};

} // namespace

TEST_F(VehicleStoreTest, TheRepairAtOpenGivesOneShapeAndKeepsOlderRows)
{
    struct Case {
        const char* what;
        const char* script;
    };
    // Each script leaves a different starting point. The second lacks the company, the fuel type
    // and the later service columns; the third already has the company column but no services
    // table, so the repair must add what is missing without adding the company twice.
    const Case cases[] = {
        {"new database", ""},
        {"first columns only",
         "CREATE TABLE personal_vehicles (id INTEGER PRIMARY KEY AUTOINCREMENT, type TEXT NOT NULL, custom_type TEXT NOT NULL "
         "DEFAULT '', make TEXT NOT NULL DEFAULT '', model TEXT NOT NULL, registration TEXT NOT NULL DEFAULT '', serial TEXT NOT "
         "NULL DEFAULT '', year TEXT NOT NULL DEFAULT '', unit TEXT NOT NULL DEFAULT 'km', reading REAL NOT NULL DEFAULT 0, notes "
         "TEXT NOT NULL DEFAULT '');"
         "CREATE TABLE personal_vehicle_services (id INTEGER PRIMARY KEY AUTOINCREMENT, vehicle_id INTEGER NOT NULL, service_date "
         "TEXT NOT NULL, description TEXT NOT NULL, reading REAL, cost REAL NOT NULL DEFAULT 0, next_date TEXT, next_reading "
         "REAL, notes TEXT NOT NULL DEFAULT '');"
         "INSERT INTO personal_vehicles (type, model) VALUES ('Car', 'Yaris');"
         "INSERT INTO personal_vehicle_services (vehicle_id, service_date, description, cost) VALUES (1, '2025-01-01', 'Oil', 80);"},
        {"made by the company links",
         "CREATE TABLE personal_vehicles (id INTEGER PRIMARY KEY AUTOINCREMENT, type TEXT NOT NULL, custom_type TEXT NOT NULL "
         "DEFAULT '', make TEXT NOT NULL DEFAULT '', model TEXT NOT NULL, registration TEXT NOT NULL DEFAULT '', serial TEXT NOT "
         "NULL DEFAULT '', year TEXT NOT NULL DEFAULT '', unit TEXT NOT NULL DEFAULT 'km', reading REAL NOT NULL DEFAULT 0, notes "
         "TEXT NOT NULL DEFAULT '', owner_company_id INTEGER);"
         "INSERT INTO personal_vehicles (type, model, owner_company_id) VALUES ('Car', 'Yaris', 4);"},
    };
    for (const Case& c : cases) {
        // Clears what an earlier case or the fixture left. Tables holding a vehicle id go before
        // the vehicles, so the order suits enforced foreign keys too.
        for (const char* table :
             {"personal_vehicle_obligations", "personal_vehicle_services", "personal_vehicles", "owner_companies"})
            db().executeScript(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(table)));
        db().executeScript(QString::fromUtf8(c.script));
        // Taken before the repair, for comparison afterwards. A new database has no such table to
        // read, so it counts as no rows.
        const Rows before = db().tableExists("personal_vehicles") ? snapshot("personal_vehicles") : Rows();
        Schema::ensureRecordSideTables(db());
        // SQLite appends added columns at the end. A new table must therefore also list
        // owner_company_id and fuel_type last, or old and new databases would differ in shape.
        EXPECT_EQ(db().tableColumns("personal_vehicles"),
                  (QStringList{"id", "type", "custom_type", "make", "model", "registration", "serial", "year", "unit",
                               "reading", "notes", "owner_company_id", "fuel_type"}))
            << c.what;
        EXPECT_EQ(db().tableColumns("personal_vehicle_services"),
                  (QStringList{"id", "vehicle_id", "service_date", "description", "reading", "cost", "next_date",
                               "next_reading", "notes", "category", "labor_cost", "parts_cost", "other_cost",
                               "fuel_type", "fuel_liters", "fuel_unit_price", "supplier", "payment_status"}))
            << c.what;
        EXPECT_EQ(db().tableColumns("personal_vehicle_obligations").size(), 8) << c.what;
        EXPECT_TRUE(db().tableColumns("owner_companies").contains("tax_id")) << c.what;
        const Rows after = snapshot("personal_vehicles");
        // The loop indexes both lists with the same number, so unequal sizes must stop the test
        // here.
        ASSERT_EQ(after.size(), before.size()) << c.what;
        for (size_t i = 0; i < after.size(); ++i) {
            // Goes by the old row's columns, since the repaired row has more of them.
            for (const QString& column : before[i].columns())
                EXPECT_EQ(after[i].value(column), before[i].value(column)) << c.what;
            // Older rows get the same fuel type that a new vehicle starts with.
            EXPECT_EQ(after[i].value("fuel_type").toText(), "unknown") << c.what;
        }
    }
}

TEST_F(VehicleStoreTest, DeletingAVehicleTakesItsEntriesAndObligationsOnly)
{
    const qint64 yaris = addVehicle("Toyota", "Yaris");
    const qint64 panda = addVehicle("Fiat", "Panda");
    ServiceForm form;
    form.description = QStringLiteral("Oil");
    form.schedule = ServiceSchedule::forNewEntry(QDate(2026, 1, 5));
    VehicleStore::insertService(db(), yaris, *serviceEntry(form));
    VehicleStore::insertService(db(), panda, *serviceEntry(form));
    const qint64 mine = VehicleStore::insertObligation(db(), yaris, insurance(false), "2026-01-05T08:00:00.000Z",
                                                       QDate(2026, 1, 5));
    VehicleStore::insertObligation(db(), panda, insurance(false), "2026-01-05T08:00:00.000Z", QDate(2026, 1, 5));

    // Declared outside the block so the rows outlive the transaction, which ends before the checks
    // read the tables.
    Rows removed;
    {
        Transaction transaction(db());
        // Removal touches several tables, so it runs inside a transaction and takes effect as one
        // step at the commit. It hands back the obligations it deleted, as their ids can no longer
        // be looked up afterwards.
        removed = VehicleStore::removeVehicle(db(), yaris);
        transaction.commit();
    }
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed.front().value("id").toInt(), mine);
    EXPECT_EQ(VehicleStore::vehicles(db()).size(), 1u);
    EXPECT_TRUE(VehicleStore::services(db(), yaris).empty());
    EXPECT_TRUE(VehicleStore::obligations(db(), yaris).empty());
    // The second vehicle had the same entry and obligation, so a delete that missed its vehicle
    // condition would show here.
    EXPECT_EQ(VehicleStore::services(db(), panda).size(), 1u);
    EXPECT_EQ(VehicleStore::obligations(db(), panda).size(), 1u);
}

TEST_F(VehicleStoreTest, WritesAreKeyedByTheirVehicleAndListedLatestFirst)
{
    const qint64 yaris = addVehicle("Toyota", "Yaris");
    const qint64 panda = addVehicle("Fiat", "Panda");
    // The vehicle added last comes first.
    EXPECT_EQ(VehicleStore::vehicles(db()).front().value("id").toInt(), panda);
    const QDate today(2026, 1, 5);
    // This one and the next share a due date, so their order in the list depends on the id alone.
    const qint64 older = VehicleStore::insertObligation(db(), yaris, {"road_tax", "2026-12-31", 90, false}, "c", today);
    const qint64 newer = VehicleStore::insertObligation(db(), yaris, {"inspection", "2026-12-31", 60, false}, "c",
                                                        today);
    const qint64 later = VehicleStore::insertObligation(db(), yaris, {"insurance", "2027-02-01", 300, false}, "c",
                                                        today);
    QList<qint64> order;
    for (const Row& row : VehicleStore::obligations(db(), yaris))
        order << row.value("id").toInt();
    // Latest due date first, then the higher id: February 2027, then the two of 31 December with
    // the newer ahead.
    EXPECT_EQ(order, (QList<qint64>{later, newer, older}));

    // Another vehicle's id changes and removes nothing.
    VehicleStore::updateObligation(db(), older, panda, {"insurance", "2030-01-01", 1, true}, today);
    VehicleStore::removeObligation(db(), older, panda);
    // Looked up by id alone. Had the update above got through, the kind would now be insurance;
    // had the removal, there would be no row.
    const Rows kept = db().query("SELECT kind, due_date FROM personal_vehicle_obligations WHERE id = ?", {older});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.front().value("kind").toText(), "road_tax");
}

TEST_F(VehicleStoreTest, APaidObligationKeepsTheDayItWasPaid)
{
    const qint64 yaris = addVehicle("Toyota", "Yaris");
    // An obligation entered as already paid gets the given day as its paid date.
    const qint64 id = VehicleStore::insertObligation(db(), yaris, insurance(true), "c", QDate(2026, 1, 1));
    EXPECT_EQ(paidDate(id).toText(), "2026-01-01");
    // Saving it again while still paid must not move the date to the 2nd.
    VehicleStore::updateObligation(db(), id, yaris, insurance(true), QDate(2026, 1, 2));
    EXPECT_EQ(paidDate(id).toText(), "2026-01-01");
    // Marking it unpaid clears the date to NULL as well as the flag.
    VehicleStore::updateObligation(db(), id, yaris, insurance(false), QDate(2026, 1, 3));
    EXPECT_TRUE(paidDate(id).isNull());
    EXPECT_EQ(db().scalar("SELECT paid FROM personal_vehicle_obligations WHERE id = ?", {id}).toInt(), 0);
    // Paying anew takes the new day; the 1st is not brought back.
    VehicleStore::updateObligation(db(), id, yaris, insurance(true), QDate(2026, 1, 4));
    EXPECT_EQ(paidDate(id).toText(), "2026-01-04");
}
