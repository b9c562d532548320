/*
 * Runs BoatFinancesLoad on rows in a database and checks what it reads and how it settles the
 * choice of company and boat. The fixture helpers write the rows, load() gathers them into one
 * BoatFinancesData, and settleSelection then adjusts a selection in place against that data. After
 * changing the tables a test loads again before settling. The last test loads from a shared
 * projection instead of the account's own database, where company data has to stay out.
 */
#include "app/boat_finances/boat_finances_load.h"

#include "app/boat_finances/boat_finances_figures.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "tests/app/boats/boat_scope_fixture.h"
#include "tests/app/finance/finance_test.h"
#include "tests/support/task_result.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

class BoatFinancesLoadTest : public test::FinanceTest {
protected:
    qint64 addBoat(const char* uuid)
    {
        return db().insert("boats",
                           Row{{"uuid", uuid},
                               {"name", QStringLiteral("Boat ") + QLatin1String(uuid)},
                               {"created_at", "2024-01-01T10:00:00.000Z"},
                               {"updated_at", "2024-01-01T10:00:00.000Z"}});
    }
    // Takes the database as an argument because the shared boat test writes its charter to the
    // projection, not to db(). extra is applied last and can replace the defaults.
    qint64 addCharter(Database& into, const char* uuid, qint64 boatId, Row extra = {})
    {
        Row row{{"uuid", uuid}, {"boat_id", boatId}, {"start_date", "2024-06-01"}, {"end_date", "2024-06-02"}};
        for (const auto& [column, value] : extra)
            row.set(column, value);
        return test::addRow(into, "boat_charters", row);
    }
    qint64 addCompany(const char* name) { return test::addRow(db(), "owner_companies", Row{{"name", name}}); }
    // OR REPLACE lets a new link take the place of a row it collides with on a unique key, instead
    // of failing.
    void link(qint64 boatId, qint64 companyId)
    {
        db().execute("INSERT OR REPLACE INTO owner_company_boats (boat_id, company_id) VALUES (?, ?)",
                     {boatId, companyId});
    }
    // The load is a task; taskResult hands back its value, so each call gives a newly read set of
    // data.
    BoatFinancesData load() { return test::taskResult(BoatFinancesLoad::load(service())); }
};

} // namespace

TEST_F(BoatFinancesLoadTest, OperatingModesDecideTheBareboatSet)
{
    const qint64 boat = addBoat("b-1");
    for (const char* uuid : {"details-only", "details-crewed", "mode-only", "plain"})
        addCharter(db(), uuid, boat);
    db().execute("INSERT INTO bareboat_charter_details (charter_uuid, updated_at) VALUES ('details-only', 't'), "
                 "('details-crewed', 't')");
    // A stored mode decides over the details. details-crewed has bareboat details but the mode
    // crewed, so it stays out, and mode-only gets in without any details. With no mode the details
    // are enough, as for details-only, and plain has neither.
    db().execute("INSERT INTO charter_operating_modes (charter_uuid, mode) VALUES ('details-crewed', 'crewed'), "
                 "('mode-only', 'bareboat')");
    EXPECT_EQ(load().bareboatCharterUuids, (QSet<QString>{"details-only", "mode-only"}));
}

TEST_F(BoatFinancesLoadTest, CompanyAndBoatFollowTheLinks)
{
    const qint64 alpha = addBoat("alpha"), beta = addBoat("beta"), gamma = addBoat("gamma");
    const qint64 first = addCompany("a first"), second = addCompany("B second");
    // beta goes under the second company and gamma under the first, while alpha stays without a
    // link. The cases below rest on this layout.
    link(beta, second);
    link(gamma, first);

    BoatFinancesData data = load();
    ASSERT_EQ(data.companies.size(), 2u);
    EXPECT_EQ(data.companyNameByBoat.value(beta), QStringLiteral("B second"));

    // A linked boat selects its company; an unlinked one leaves the company open.
    BoatFinancesSelection selection;
    selection.boatId = beta;
    // The selection is changed in place, and later steps reuse the same object, so each starts
    // from the result of the one before.
    BoatFinancesLoad::settleSelection(data, selection);
    EXPECT_EQ(selection.companyId, second);
    EXPECT_EQ(selection.boatId, beta);
    BoatFinancesSelection unlinked;
    unlinked.boatId = alpha;
    BoatFinancesLoad::settleSelection(data, unlinked);
    EXPECT_EQ(unlinked.companyId, std::nullopt);
    EXPECT_EQ(unlinked.boatId, alpha);

    // The boat shown stays on the next load: a company it is not under (its link changed
    // meanwhile) gives way to its own, or to none when it has none.
    selection.companyId = first;
    BoatFinancesLoad::settleSelection(data, selection);
    EXPECT_EQ(selection.companyId, second);
    EXPECT_EQ(selection.boatId, beta);
    unlinked.companyId = first;
    BoatFinancesLoad::settleSelection(data, unlinked);
    EXPECT_EQ(unlinked.companyId, std::nullopt);
    EXPECT_EQ(unlinked.boatId, alpha);
    // With no boat picked, the company's first boat is taken.
    BoatFinancesSelection unpicked;
    // gamma is the one boat linked to this company, so it has to be the boat taken, although alpha
    // and beta were added earlier.
    unpicked.companyId = first;
    BoatFinancesLoad::settleSelection(data, unpicked);
    EXPECT_EQ(unpicked.companyId, first);
    EXPECT_EQ(unpicked.boatId, gamma);
    EXPECT_FALSE(BoatFinancesLoad::boatMissing(data, unpicked));

    // The company deleted meanwhile: the selected boat's company is taken again.
    db().execute("DELETE FROM owner_companies WHERE id = ?", {first});
    // data still describes the tables before the delete, so it has to be read again. Both the
    // company and gamma's link to it are then absent.
    data = load();
    EXPECT_FALSE(data.companyIdByBoat.contains(gamma)) << "a link to a deleted company is not read";
    selection.boatId = beta;
    BoatFinancesLoad::settleSelection(data, selection);
    EXPECT_EQ(selection.companyId, second);

    // A boat that no longer exists stays picked, missing, under the first company: no other
    // boat is shown in its place unasked.
    BoatFinancesSelection gone;
    gone.boatId = 999;
    // The first company was deleted above, so second is the first one left in the list.
    BoatFinancesLoad::settleSelection(data, gone);
    EXPECT_EQ(gone.companyId, second);
    EXPECT_EQ(gone.boatId, 999);
    EXPECT_TRUE(BoatFinancesLoad::boatMissing(data, gone));
    EXPECT_FALSE(BoatFinancesLoad::boatMissing(data, selection));

    // A company with no boat keeps the boat unset: the page shows the company page.
    const qint64 empty = addCompany("empty");
    data = load();
    BoatFinancesSelection none;
    none.companyId = empty;
    // Other boats exist here, under second or under no company, and none of them may be borrowed
    // to fill the gap.
    BoatFinancesLoad::settleSelection(data, none);
    EXPECT_EQ(none.boatId, std::nullopt);
}

TEST_F(BoatFinancesLoadTest, ASharedBoatReadsNoCompanyData)
{
    const qint64 own = addBoat("own");
    const qint64 company = addCompany("Own company");
    link(own, company);
    // The same expense is stored in the account's own database and again in the projection below.
    // An empty list after the load therefore shows that neither copy was read.
    test::addRow(db(), "company_expenses",
                 Row{{"boat_uuid", "shared"}, {"expense_date", "2024-01-01"}, {"amount_cents", 100}});

    // The projection is declared before the service built on it, so it is destroyed after it.
    // Swapping the two would leave the service with a database that is gone.
    std::unique_ptr<Database> projection = test::taskResult(AccountDatabase::createSharedProjection());
    // With the link table dropped, a query on it would fail, so a load that completes did not read
    // it. The tableExists check further down shows that the load did not create it again either.
    projection->executeScript("DROP TABLE IF EXISTS owner_company_boats");
    const qint64 shared = projection->insert("boats",
                                             Row{{"uuid", "shared"},
                                                 {"name", "Shared"},
                                                 {"created_at", "2024-01-01T10:00:00.000Z"},
                                                 {"updated_at", "2024-01-01T10:00:00.000Z"}});
    // The half cent makes the charter check fail, so this row also tests that one bad amount does
    // not stop the load.
    addCharter(*projection, "shared-1", shared, {{"gross_cents", 1500.5}});
    test::addRow(*projection, "company_expenses",
                 Row{{"boat_uuid", "shared"}, {"expense_date", "2024-01-01"}, {"amount_cents", 100}});
    std::unique_ptr<AccountDatabase> sharedService = test::projectionService(*projection);

    const BoatFinancesData data = test::taskResult(BoatFinancesLoad::load(*sharedService));
    EXPECT_FALSE(data.ownDatabase);
    ASSERT_EQ(data.boats.size(), 1u);
    EXPECT_TRUE(data.companyExpenses.empty());
    EXPECT_TRUE(data.companies.empty());
    EXPECT_TRUE(data.bareboatCharterUuids.empty());
    EXPECT_FALSE(projection->tableExists("owner_company_boats"));
    // A restored or shared row the money rules reject leaves the load standing, marked.
    ASSERT_EQ(data.charterChecks.size(), 1u);
    EXPECT_EQ(data.charterChecks[0].error, QStringLiteral("Invalid amount: gross_cents"));

    BoatFinancesSelection selection;
    selection.boatId = shared;
    // This id comes from the account's own database and means nothing in the projection, where no
    // companies are loaded, so settling has to clear it.
    selection.companyId = company;
    BoatFinancesLoad::settleSelection(data, selection);
    EXPECT_EQ(selection.companyId, std::nullopt);
}
