/*
 * Covers the links between companies and their boats and vehicles, mostly through
 * CompanyLinkRecords tasks and in places straight through CompanyLinkStore. A boat's link is a row
 * in owner_company_boats, while a vehicle's is the owner_company_id column of its own row, and the
 * rules differ with it: linkBoat leaves a boat with its first company, but linkVehicle moves a
 * vehicle. Unlinking names the company expected to hold the link and changes nothing when another
 * one does. The tests also check the links against the guard that blocks deleting a company.
 */
#include "app/boats/boat_store.h"
#include "app/companies/company_link_records.h"
#include "app/companies/company_link_store.h"
#include "app/companies/company_store.h"
#include "app/store/database.h"
#include "app/store/schema.h"
#include "tests/app/finance/finance_test.h"
#include "tests/support/task_result.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The links of boats and vehicles to companies over a signed-in account's database.
class CompanyLinkStoreTest : public test::FinanceTest {
protected:
    qint64 addCompany(const char* name) { return CompanyStore::insert(db(), {{"name", QString::fromUtf8(name)}}); }
    qint64 addVehicle(const char* type, const char* make, const char* model, const char* registration,
                      const SqlValue& company)
    {
        return db().insert(QStringLiteral("personal_vehicles"),
                           Row{{"type", type},
                               {"make", make},
                               {"model", model},
                               {"registration", registration},
                               {"owner_company_id", company}});
    }
    // A boat the boat records can read back.
    qint64 addNamedBoat(const char* name)
    {
        // The uuid comes from the name, "Aura" giving "uuid-Aura", so boats in one test need
        // different names to have different uuids.
        return db().insert(QStringLiteral("boats"),
                           Row{{"uuid", QStringLiteral("uuid-") + QLatin1String(name)},
                               {"name", name},
                               {"created_at", "2025-01-01T00:00:00.000Z"},
                               {"updated_at", "2025-01-01T00:00:00.000Z"}});
    }
    CompanyLinks load(qint64 company) { return test::taskResult(CompanyLinkRecords::load(service(), company)); }
    // Keeps the order in which load() returns the boats, so a comparison checks the sorting as
    // well.
    QStringList boatNames(qint64 company)
    {
        QStringList names;
        for (const CompanyLinkedBoat& boat : load(company).boats)
            names << boat.name;
        return names;
    }
};

} // namespace

// linkBoat answers whether it added a row: true for each boat's first link, false for a repeat and
// false for a second company.
TEST_F(CompanyLinkStoreTest, ABoatBelongsToOneCompanyAndRelinkingKeepsItsRow)
{
    const qint64 alpha = addCompany("Alpha");
    const qint64 beta = addCompany("Beta");
    const qint64 zephyr = addNamedBoat("zephyr");
    const qint64 aura = addNamedBoat("Aura");

    EXPECT_TRUE(test::taskResult(CompanyLinkRecords::linkBoat(service(), zephyr, alpha)));
    EXPECT_TRUE(test::taskResult(CompanyLinkRecords::linkBoat(service(), aura, alpha)));
    EXPECT_FALSE(test::taskResult(CompanyLinkRecords::linkBoat(service(), aura, alpha)));
    // The insert never moves a boat of another company.
    EXPECT_FALSE(test::taskResult(CompanyLinkRecords::linkBoat(service(), aura, beta)));
    // The boat "zephyr" was created and linked first but comes last, so the list follows the
    // names.
    EXPECT_EQ(boatNames(alpha), (QStringList{"Aura", "zephyr"}));
    EXPECT_TRUE(boatNames(beta).isEmpty());
    EXPECT_EQ(test::taskResult(CompanyLinkRecords::boatChoice(service())).links.size(), 2u);

    // Unlinking through another company removes nothing.
    test::taskResult(CompanyLinkRecords::unlinkBoat(service(), aura, beta));
    EXPECT_EQ(boatNames(alpha).size(), 2);
    test::taskResult(CompanyLinkRecords::unlinkBoat(service(), aura, alpha));
    EXPECT_EQ(boatNames(alpha), QStringList{"zephyr"});
    // None of these changes asks for the automatic backup: the screen waits for its own.
    EXPECT_EQ(backupsAfterDebounce(), 0);
}

// setBoatCompany overwrites where linkBoat would leave the first link: alpha then beta ends at
// beta, and nullopt removes the link.
TEST_F(CompanyLinkStoreTest, TheBoatSetUpsChoiceReplacesOrClearsTheLink)
{
    const qint64 alpha = addCompany("Alpha");
    const qint64 beta = addCompany("Beta");
    const qint64 boat = addBoat(QStringLiteral("b"));
    EXPECT_EQ(CompanyLinkStore::companyOfBoat(db(), boat), std::nullopt);
    CompanyLinkStore::setBoatCompany(db(), boat, alpha);
    CompanyLinkStore::setBoatCompany(db(), boat, beta);
    EXPECT_EQ(CompanyLinkStore::companyOfBoat(db(), boat), beta);
    CompanyLinkStore::setBoatCompany(db(), boat, std::nullopt);
    EXPECT_EQ(CompanyLinkStore::companyOfBoat(db(), boat), std::nullopt);
}

// No boat has the id 404, yet the link row is written. The list needs the boat and skips it; the
// guard still answers Boats, so it goes by the link row.
TEST_F(CompanyLinkStoreTest, ALinkOfAVanishedBoatIsNotListedButStillGuardsTheCompany)
{
    const qint64 alpha = addCompany("Alpha");
    CompanyLinkStore::linkBoat(db(), 404, alpha);
    EXPECT_TRUE(load(alpha).boats.empty());
    EXPECT_EQ(CompanyStore::deleteGuard(db(), alpha), CompanyDeleteGuard::Boats);
}

TEST_F(CompanyLinkStoreTest, AnOlderVehicleTableListsNoVehiclesUntilTheOpenAddsOwnership)
{
    const qint64 alpha = addCompany("Alpha");
    EXPECT_TRUE(load(alpha).vehicles.empty());
    EXPECT_TRUE(test::taskResult(CompanyLinkRecords::vehicleChoice(service())).empty());
    EXPECT_TRUE(db().tableColumns(QStringLiteral("personal_vehicles")).contains(QStringLiteral("owner_company_id")));

    // An older table without the ownership column lists no vehicles until the repair at open adds it.
    db().executeScript(
        "DROP TABLE personal_vehicles; CREATE TABLE personal_vehicles (id INTEGER PRIMARY KEY, type TEXT NOT NULL, "
        "make TEXT, model TEXT, registration TEXT); INSERT INTO personal_vehicles VALUES (1, 'Car', 'Fiat', 'Panda', '');");
    // Without the column load() gives an empty list instead of failing, and the check after it
    // shows that reading does not add the column.
    EXPECT_TRUE(load(alpha).vehicles.empty());
    EXPECT_FALSE(db().tableColumns(QStringLiteral("personal_vehicles")).contains(QStringLiteral("owner_company_id")));
    EXPECT_EQ(test::taskResult(CompanyLinkRecords::vehicleChoice(service())).size(), 1u);
    // The repair keeps the existing row, so vehicle 1 can be linked straight after it; linkVehicle
    // needs the column.
    Schema::ensureRecordSideTables(db());
    test::taskResult(CompanyLinkRecords::linkVehicle(service(), 1, alpha));
    EXPECT_EQ(load(alpha).vehicles.size(), 1u);
}

TEST_F(CompanyLinkStoreTest, UnlinkingAVehicleLeavesOneThatMovedMeanwhileAndKeepsItsServices)
{
    const qint64 alpha = addCompany("Alpha");
    const qint64 beta = addCompany("Beta");
    test::taskResult(CompanyLinkRecords::vehicleChoice(service()));
    const qint64 van = addVehicle("Van", "Ford", "Transit", "ABC-1234", alpha);
    const qint64 car = addVehicle("Car", "Fiat", "Panda", "", alpha);
    db().execute(QStringLiteral("INSERT INTO personal_vehicle_services (vehicle_id, service_date, description, cost) "
                                "VALUES (?, '2025-01-01', 'Oil', 40)"),
                 {van});
    std::vector<qint64> ids;
    for (const PersonalVehicle& vehicle : load(alpha).vehicles)
        ids.push_back(vehicle.id);
    // The van was inserted first, so the ids do not come back in order of insertion.
    EXPECT_EQ(ids, (std::vector<qint64>{car, van}));

    test::taskResult(CompanyLinkRecords::unlinkVehicle(service(), van, alpha));
    EXPECT_TRUE(
        db().scalar(QStringLiteral("SELECT owner_company_id FROM personal_vehicles WHERE id = ?"), {van}).isNull());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM personal_vehicle_services WHERE vehicle_id = ?"), {van})
                  .toInt(),
              1);

    // linkVehicle moves the car from alpha to beta without objecting. The unlink for alpha then
    // matches no vehicle, which keeps a caller with an outdated list from clearing beta's
    // ownership.
    test::taskResult(CompanyLinkRecords::linkVehicle(service(), car, beta));
    test::taskResult(CompanyLinkRecords::unlinkVehicle(service(), car, alpha));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT owner_company_id FROM personal_vehicles WHERE id = ?"), {car}).toInt(),
              beta);
}

// Needs no fixture because the label is built from the row alone. Blank text counts as missing:
// make "" and model " " fall back to "Car", giving "Car · ABC-1234", while model "Panda" with
// registration "  " gives just "Panda", with no separator left over. Null and absent fields are
// treated the same way, down to an empty label.
TEST(CompanyLinkRecordsLabelTest, MakeAndModelElseTheStoredTypeThenTheRegistration)
{
    struct Case {
        Row vehicle;
        const char* label;
    };
    const Case cases[] = {
        {Row{{"type", "Car"}, {"make", "Ford"}, {"model", "Transit"}, {"registration", "ABC-1234"}},
         "Ford Transit · ABC-1234"},
        {Row{{"type", "Car"}, {"make", ""}, {"model", " "}, {"registration", "ABC-1234"}}, "Car · ABC-1234"},
        {Row{{"type", "Motorbike"}, {"make", nullptr}, {"model", ""}, {"registration", ""}}, "Motorbike"},
        {Row{{"type", "Car"}, {"make", ""}, {"model", "Panda"}, {"registration", "  "}}, "Panda"},
        {Row{{"make", ""}, {"model", ""}}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompanyLinkRecords::vehicleLabel(PersonalVehicle::fromRow(c.vehicle)), QString::fromUtf8(c.label));
}

// The guard blocks the company as long as a link row exists, so removing the boat has to remove
// that row too. Otherwise, as with boat 404, a link that the list does not show would keep the
// company from being deleted.
TEST_F(CompanyLinkStoreTest, DeletingALinkedBoatTakesItsLinkSoTheCompanyCanGo)
{
    const qint64 alpha = addCompany("Alpha");
    const qint64 boat = addNamedBoat("Thalassa");
    test::taskResult(CompanyLinkRecords::linkBoat(service(), boat, alpha));
    ASSERT_EQ(CompanyStore::deleteGuard(db(), alpha), CompanyDeleteGuard::Boats);
    service().ensureMeterHistory(db());
    BoatStore::remove(db(), boat);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM owner_company_boats")).toInt(), 0);
    EXPECT_EQ(CompanyStore::deleteGuard(db(), alpha), std::nullopt);
}
