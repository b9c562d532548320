/*
 * Checks how the costs of vehicles owned by a company are turned into expense rows with amounts in
 * cents. The fixture first removes the three vehicle tables, so each test decides which tables and
 * columns exist before it calls load. Helpers then insert vehicles, services and obligations, and
 * describe() flattens the loaded rows into strings that can be compared in order. Loading
 * tolerates absent tables and columns, but it fails as a whole on an amount that is out of range.
 */
#include "app/companies/company_vehicle_expenses.h"
#include "app/core/errors.h"
#include "app/store/database.h"
#include "app/store/schema_finance_tables.h"
#include "tests/app/finance/finance_test.h"

using namespace pelorin;

namespace {

class CompanyVehicleExpensesTest : public test::FinanceTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run before the drops, or tables it makes would still be there in
        // the tests. Services and obligations are dropped before the vehicles they point to
        // through vehicle_id, an order that also holds under enforced foreign keys.
        FinanceTest::SetUp();
        for (const char* table : {"personal_vehicle_obligations", "personal_vehicle_services", "personal_vehicles"})
            db().executeScript(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(table)));
    }
    // The returned id links services and obligations to this vehicle. A NULL company marks a
    // vehicle that no company owns.
    qint64 vehicle(const char* make, const char* model, SqlValue company)
    {
        return db().insert("personal_vehicles",
                           Row{{"type", "Car"}, {"make", make}, {"model", model}, {"owner_company_id", company}});
    }
    // Cost and description are SqlValue so that a test can store NULL, or text in the numeric cost
    // column.
    void service(qint64 vehicleId, SqlValue cost, SqlValue description, const char* status,
                 const char* date = "2026-03-01")
    {
        db().insert("personal_vehicle_services",
                    Row{{"vehicle_id", vehicleId},
                        {"service_date", date},
                        {"description", description},
                        {"cost", cost},
                        {"payment_status", status}});
    }
    void obligation(qint64 vehicleId, const char* kind, double amount, int paid, SqlValue paidDate)
    {
        db().insert("personal_vehicle_obligations",
                    Row{{"vehicle_id", vehicleId},
                        {"kind", kind},
                        {"due_date", "2026-05-01"},
                        {"amount", amount},
                        {"paid", paid},
                        {"paid_date", paidDate},
                        {"created_at", "c"}});
    }
    // Gives one line per row: company, vehicle, title, date, amount and paid amount, the last two
    // in cents.
    static QStringList describe(const Rows& rows)
    {
        QStringList out;
        for (const Row& row : rows) {
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(row.value("company_id").toInt())
                       .arg(row.value("vehicle_id").toInt())
                       .arg(row.value("title").toText(), row.value("expense_date").toText())
                       .arg(row.value("amount_cents").toInt())
                       .arg(row.value("paid_cents").toInt());
        }
        return out;
    }
};

} // namespace

TEST_F(CompanyVehicleExpensesTest, AMissingTableOrColumnGivesNothingAndCreatesNothing)
{
    EXPECT_TRUE(CompanyVehicleExpenses::load(db()).empty());
    EXPECT_FALSE(db().tableExists("personal_vehicles"));
    // This shape has no owner_company_id, so no vehicle can be tied to a company. The load must
    // return nothing and leave the columns as they are, without adding the absent one.
    db().executeScript("CREATE TABLE personal_vehicles (id INTEGER PRIMARY KEY, make TEXT, model TEXT)");
    EXPECT_TRUE(CompanyVehicleExpenses::load(db()).empty());
    EXPECT_EQ(db().tableColumns("personal_vehicles"), (QStringList{"id", "make", "model"}));
    EXPECT_FALSE(db().tableExists("personal_vehicle_services"));
}

TEST_F(CompanyVehicleExpensesTest, CostlyEntriesThenPaidObligationsPerCompanyVehicle)
{
    // Older shapes allowed a service without a description.
    db().executeScript(
        "CREATE TABLE personal_vehicles (id INTEGER PRIMARY KEY, type TEXT, make TEXT, model TEXT, owner_company_id INTEGER);"
        "CREATE TABLE personal_vehicle_services (id INTEGER PRIMARY KEY, vehicle_id INTEGER, service_date TEXT, "
        "description TEXT, cost REAL, payment_status TEXT);"
        "CREATE TABLE personal_vehicle_obligations (id INTEGER PRIMARY KEY, vehicle_id INTEGER, kind TEXT, "
        "due_date TEXT, amount REAL, paid INTEGER, paid_date TEXT, created_at TEXT);");
    const qint64 van = vehicle("Ford", "Transit", 3);
    const qint64 bare = vehicle("", "", 99); // its company no longer exists
    const qint64 own = vehicle("Fiat", "Panda", SqlValue());
    // 0.125 is exact in binary, so its 12.5 cents are a true half and round up to 13.
    service(van, 0.125, "Oil", "paid");
    service(van, 19.99, "Tyres", "unpaid");
    // The nearest double to 1.005 lies slightly below it, so this gives 100 cents and not 101. The
    // NULL description is replaced by "Service" in the title.
    service(van, 1.005, SqlValue(), "paid");
    service(van, "", "Blank cost", "paid", "2026-03-02"); // a text cost reads 0
    service(van, 0.0, "Nothing", "paid");
    service(van, -5.0, "Refund", "paid");
    service(van, SqlValue(), "Unknown", "paid");
    service(van, 40.0, "", "paid"); // an empty description stays empty
    obligation(van, "insurance", 300, 1, "2026-02-01");
    // Not paid, so it is left out, unlike the unpaid service above, which is listed with 0 paid.
    obligation(van, "inspection", 60, 0, SqlValue());
    // Paid but without a paid date, so the due date 2026-05-01 is used.
    obligation(van, "road_tax", 90, 1, SqlValue());
    // A kind without a Greek label appears in the title as stored.
    obligation(van, "ferry", 12.5, 1, "2026-04-01");
    obligation(van, "insurance", 0, 1, "2026-04-01");
    service(bare, 10.0, "Wash", "paid");
    // This vehicle has no company, so neither its service nor its paid obligation is listed.
    service(own, 500.0, "Engine", "paid");
    obligation(own, "insurance", 200, 1, "2026-01-01");

    // The order is part of the check: vehicle by vehicle, services before obligations. Obligations
    // are not sorted by the date shown, as 2026-05-01 stands before 2026-04-01. Costs of zero or
    // less, NULL or blank text give no row.
    EXPECT_EQ(describe(CompanyVehicleExpenses::load(db())),
              (QStringList{"3|" + QString::number(van) + "|Ford Transit · Oil|2026-03-01|13|13",
                           "3|" + QString::number(van) + "|Ford Transit · Tyres|2026-03-01|1999|0",
                           "3|" + QString::number(van) + "|Ford Transit · Service|2026-03-01|100|100",
                           "3|" + QString::number(van) + "|Ford Transit · |2026-03-01|4000|4000",
                           "3|" + QString::number(van) + "|Ford Transit · Ασφάλεια|2026-02-01|30000|30000",
                           "3|" + QString::number(van) + "|Ford Transit · Τέλη κυκλοφορίας|2026-05-01|9000|9000",
                           "3|" + QString::number(van) + "|Ford Transit · ferry|2026-04-01|1250|1250",
                           "99|" + QString::number(bare) + "| · Wash|2026-03-01|1000|1000"}));
    EXPECT_EQ(CompanyVehicleExpenses::load(db()).front().columns(),
              (QStringList{"company_id", "vehicle_id", "title", "expense_date", "amount_cents", "paid_cents"}));
}

TEST_F(CompanyVehicleExpensesTest, WithoutTheEntriesTableOnlyPaidObligationsCount)
{
    // The absent services table must not hide the obligation: 60 gives 6000 cents, both due and
    // paid, dated by its due date because paid_date is NULL.
    db().executeScript(
        "CREATE TABLE personal_vehicles (id INTEGER PRIMARY KEY, make TEXT, model TEXT, owner_company_id INTEGER);"
        "CREATE TABLE personal_vehicle_obligations (id INTEGER PRIMARY KEY, vehicle_id INTEGER, kind TEXT, "
        "due_date TEXT, amount REAL, paid INTEGER, paid_date TEXT);"
        "INSERT INTO personal_vehicles VALUES (1, 'Fiat', 'Panda', 2);"
        "INSERT INTO personal_vehicle_obligations VALUES (1, 1, 'inspection', '2026-05-01', 60, 1, NULL);");
    EXPECT_EQ(describe(CompanyVehicleExpenses::load(db())), QStringList{"2|1|Fiat Panda · ΚΤΕΟ|2026-05-01|6000|6000"});
}

TEST_F(CompanyVehicleExpensesTest, AStoredAmountBeyondTheRangeFailsTheLoadNamingTheColumn)
{
    SchemaFinanceTables::ensurePersonalVehicleTables(db());
    const qint64 van = vehicle("Ford", "Transit", 3);
    obligation(van, "insurance", 1e300, 1, "2026-02-01");
    EXPECT_EQ(test::errorOf([&] { CompanyVehicleExpenses::load(db()); }), "Stored amount is out of range.");
    // With the obligation gone, the service added next is the only possible cause of the second
    // error.
    db().execute("DELETE FROM personal_vehicle_obligations");
    // This is 9.5e15 cents, which would still fit in a qint64 but is above 2^53, about 9.007e15,
    // where a double can no longer hold every whole number. The accepted range is therefore
    // narrower than the integer type.
    service(van, 9.5e13, "Gold plating", "paid");
    EXPECT_EQ(test::errorOf([&] { CompanyVehicleExpenses::load(db()); }), "Stored cost is out of range.");
}
