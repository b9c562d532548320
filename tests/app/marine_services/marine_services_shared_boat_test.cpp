/*
 * Opens the marine services list as a crew member inside a shared boat and checks that it is the
 * account's own directory, which cannot be changed from there. One entry goes into the account
 * database first, then the screen is built under a boat scope made from the shared records. The
 * test then asks for a removal and compares the counts in the boat's tables with what they held
 * before. The counts come from the server's store itself, so they do not depend on what the screen
 * reports.
 */
#include "app/boats/boat_database_scope.h"
#include "app/core/asset_bundle.h"
#include "app/marine_services/marine_service_card.h"
#include "app/marine_services/marine_service_records.h"
#include "app/marine_services/marine_services_screen.h"
#include "app/ui/root_navigator.h"
#include "tests/app/boats/boat_scope_fixture.h"
#include "tests/app/sharing/shared_boat_fixture.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"

#include <QPushButton>
#include <algorithm>
#include <QToolButton>

using namespace pelorin;

namespace {

MarineServiceEntry sharedBoatTestEntry(const QString& name, const QString& category)
{
    MarineServiceEntry entry;
    entry.name = name;
    entry.category = category;
    return entry;
}

class MarineServicesSharedBoatTest : public test::ScreenTest<test::SharedBoatFixture> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
    }
    void TearDown() override
    {
        // The screens go first and their deferred deletes run while the fixture still stands; the
        // asset root set in SetUp is dropped after them.
        closeScreens();
        test::runDeferredDeletes();
        AssetBundle::resetForTesting();
        ScreenTest::TearDown();
    }

    qint64 serverCount(const char* sql)
    {
        qint64 rows = 0;
        server().service().store().withDatabase(
            [&](Database& db) { rows = db.scalar(QString::fromLatin1(sql)).toInt(); });
        return rows;
    }
};

} // namespace

TEST_F(MarineServicesSharedBoatTest, InsideASharedBoatTheListLoadsWithoutChangesAndSendsNothingToTheBoat)
{
    openAsMember();
    test::taskResult(
        MarineServiceRecords::add(AccountDatabase::instance(), sharedBoatTestEntry("Kostas Rigging", "sailmaker")));
    // Taken after the member has joined and the entry is stored, so that only what the screen does
    // can raise the number.
    const qint64 commitsBefore = serverCount("SELECT COUNT(*) FROM crew_commit_answers");

    auto* host = new QWidget;
    BoatDatabaseScope::place(
        host,
        test::scopeFields(test::boatRecord(R"({"owner":false,"permissions":{"directory.read":true}})"),
                          &shared->records()));
    auto* screen = new MarineServicesScreen(host);
    auto& navigator = RootNavigator::instance();
    navigator.resize(1280, 720);
    navigator.setRoot(host);
    navigator.show();
    ASSERT_TRUE(test::waitUntil([&] { return !screen->isLoading(); }));
    QCoreApplication::processEvents();
    ASSERT_FALSE(screen->error()) << screen->error()->toStdString();
    // The entry added above is one of the 76.
    EXPECT_EQ(screen->rows().size(), 76u) << "the account's own directory";
    EXPECT_FALSE(screen->findChild<QPushButton*>("servicesNewContact")->isVisibleTo(screen));
    EXPECT_FALSE(screen->findChild<QToolButton*>("serviceMenuButton")) << "not even on the personal entry";

    // Asked anyway, the screen changes nothing from inside the boat.
    const Row personal = *std::find_if(screen->rows().begin(), screen->rows().end(),
                                       [](const Row& row) { return row.value("name").toText() == "Kostas Rigging"; });
    // The queued yes waits for a confirm dialog. Had remove asked, it would have used the answer
    // up and the pending count below would be 0 instead of 1.
    Dialogs::answerNextConfirmForTesting(true);
    screen->remove(personal);
    QCoreApplication::processEvents();
    EXPECT_EQ(Dialogs::pendingAnswersForTesting(), 1);

    EXPECT_EQ(count("marine_services"), 0) << "the projection holds no directory row";
    EXPECT_EQ(serverCount("SELECT COUNT(*) FROM crew_commit_answers"), commitsBefore) << "no change set was sent";
    EXPECT_EQ(serverCount("SELECT COUNT(*) FROM crew_records WHERE table_key = 'marine_services'"), 0);
}
