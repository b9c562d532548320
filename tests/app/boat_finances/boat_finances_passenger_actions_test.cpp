/*
 * Checks what a charter card's passengers button leads to: a message in the transient bar or a
 * file handed to the share channel. The fixture answers that channel itself and notes the
 * arguments in m_shares, then stores one boat with one charter for the page to show. A test opens
 * the page, presses the button and looks at both outcomes, since a message must come without a
 * share. The cases go from no passengers through an incomplete one to a full list, and then to a
 * shared boat whose database must stay as it was.
 */
#include "app/boat_finances/boat_finances_screen.h"
#include "app/core/asset_bundle.h"
#include "app/core/clock.h"
#include "app/core/platform_channels.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/schema_finance_tables.h"
#include "app/ui/root_navigator.h"
#include "app/ui/transient_bar.h"
#include "platform/engine/channel_names.h"
#include "platform/engine/method_channel_registry.h"
#include "tests/app/boats/boat_scope_fixture.h"
#include "tests/app/finance/finance_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The charters page of one boat, with a share sheet that records what it was handed.
class PassengerManifestActionTest : public test::ScreenTest<test::FinanceTest> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // With the variable unset the root becomes "/data/assets", as qEnvironmentVariable then
        // gives an empty string.
        AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
        PlatformChannels::instance().attach(&m_registry);
        // The handler replies before it returns, so a share is over without a platform sheet. It
        // captures the fixture, which must therefore outlive its use.
        m_registry.setHandler(channels::kShare,
                              [this](const QString&, const QVariant& arguments, engine::ChannelReply reply) {
            m_shares.append(arguments.toMap());
            reply(QVariantMap{{QStringLiteral("status"), QStringLiteral("success")}});
        });
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
        m_boatId = db().insert("boats",
                               Row{{"uuid", "b-1"},
                                   {"name", "Aura"},
                                   {"created_at", "2024-01-01T10:00:00.000Z"},
                                   {"updated_at", "2024-01-01T10:00:00.000Z"}});
        // The start is 1 June of the clock's year, so the charter belongs to the current year
        // whenever the test runs.
        const QString start = QDate(Clock::instance().now().date().year(), 6, 1).toString(Qt::ISODate);
        test::addRow(db(), "boat_charters",
                     Row{{"uuid", kCharter}, {"boat_id", m_boatId}, {"start_date", start}, {"customer_name", "Maria"}});
    }
    // Pages close first, while the channels and the database still exist. The registry is a
    // member, so it is detached before the fixture is destroyed.
    void TearDown() override
    {
        closeScreens();
        PlatformChannels::instance().attach(nullptr);
        AssetBundle::resetForTesting();
        ScreenTest::TearDown();
    }

    // Without a host the page goes on the navigator. With one it is built as the host's child, and
    // the caller has already pushed the host.
    BoatFinancesScreen* open(qint64 boatId, QWidget* host = nullptr)
    {
        auto* screen = new BoatFinancesScreen(boatId, false, true, std::nullopt, host);
        if (!host)
            RootNavigator::instance().push(screen);
        EXPECT_TRUE(test::waitUntil([&] { return !screen->loading(); }));
        // The streamed text is evaluated only when the check fails, so the error is dereferenced
        // only when there is one.
        EXPECT_FALSE(screen->loadError()) << screen->loadError()->toStdString();
        QCoreApplication::processEvents();
        return screen;
    }
    // Straight into the table: a row from a restored backup may hold what the dialog refuses.
    void addPassenger(const QString& uuid, const QString& name, const QString& port)
    {
        SchemaFinanceTables::ensureCharterPassengersTable(db());
        // REPLACE lets a second call with the same uuid take the place of the first row, which the
        // test uses to complete a passenger.
        db().insert("boat_charter_passengers",
                    Row{{"uuid", uuid},
                        {"charter_uuid", kCharter},
                        {"full_name", name},
                        {"document_number", "X1"},
                        {"sex", "F"},
                        {"nationality", "GRC"},
                        {"birth_date", "1980-01-02"},
                        {"embarkation_date", "2025-06-01"},
                        {"embarkation_time", "09:30"},
                        {"embarkation_port", port},
                        {"notes", ""},
                        {"created_at", "2025-05-01T10:00:00.000Z"},
                        {"updated_at", "2025-05-01T10:00:00.000Z"}},
                    "REPLACE");
    }
    // The card's "Passengers", then the bar's message or the share, whichever comes.
    void press(BoatFinancesScreen* screen)
    {
        auto* button = screen->findChild<QAbstractButton*>("charterPassengersButton");
        ASSERT_TRUE(button);
        // A bar left from an earlier press would satisfy the wait below at once, before the new
        // press had any result.
        if (TransientBar* bar = TransientBar::find(screen))
            bar->dismiss();
        const qsizetype shares = m_shares.size();
        button->click();
        // The result is not checked here: after three seconds without an outcome the caller's own
        // expectations fail.
        test::waitUntil([&] { return m_shares.size() > shares || !TransientBar::visibleText(screen).isEmpty(); }, 3000);
    }

    static constexpr const char* kCharter = "0b6f1c2e-5a7d-4e21-9c3b-8d2f4a6e1b90";
    engine::MethodChannelRegistry m_registry;
    QList<QVariantMap> m_shares;
    qint64 m_boatId = 0;
};

TEST_F(PassengerManifestActionTest, SharesTheManifestOrSaysWhatIsMissing)
{
    BoatFinancesScreen* screen = open(m_boatId);
    press(screen);
    EXPECT_EQ(TransientBar::visibleText(screen), "Add passengers in the Passengers tab first.");
    EXPECT_TRUE(m_shares.isEmpty());

    addPassenger("p-1", "Anna", "Lavrio");
    // A port of one blank counts as missing, and the message names Nikos, not the complete Anna.
    addPassenger("p-2", "Nikos", " ");
    press(screen);
    EXPECT_EQ(TransientBar::visibleText(screen), "Incomplete passenger: Nikos");
    EXPECT_TRUE(m_shares.isEmpty());

    addPassenger("p-2", "Nikos", "Pireas");
    press(screen);
    ASSERT_EQ(m_shares.size(), 1);
    // The slash before "Passengers_" pins the whole file name, not just its ending.
    EXPECT_TRUE(m_shares.front().value("paths").toStringList().value(0).endsWith(QStringLiteral("/Passengers_")
                                                                                 + kCharter + ".xlsx"));
}

TEST_F(PassengerManifestActionTest, InsideASharedBoatOnlyTheOwnersWorkspaceNoteShows)
{
    std::unique_ptr<Database> projection = test::taskResult(AccountDatabase::createSharedProjection());
    const qint64 shared = projection->insert("boats",
                                             Row{{"uuid", "s-1"},
                                                 {"name", "Shared"},
                                                 {"created_at", "2024-01-01T10:00:00.000Z"},
                                                 {"updated_at", "2024-01-01T10:00:00.000Z"}});
    test::addRow(*projection, "boat_charters",
                 Row{{"uuid", "c-shared"},
                     {"boat_id", shared},
                     {"start_date", QDate(Clock::instance().now().date().year(), 6, 1).toString(Qt::ISODate)}});
    std::unique_ptr<AccountDatabase> sharedService = test::projectionService(*projection);
    const char* schemaSql = "SELECT type, name, sql FROM sqlite_master ORDER BY type, name";
    // Taken before the page opens and in a fixed order, so that comparing it after the press
    // reveals a table or index created meanwhile.
    const Rows schema = projection->query(schemaSql);
    auto* host = new QWidget;
    // The scope must be on the host before the page is created under it. It grants finances.read
    // without ownership.
    BoatDatabaseScope::place(
        host,
        test::scopeFields(test::boatRecord(R"({"owner":false,"permissions":{"finances.read":true}})"),
                          sharedService.get()));
    RootNavigator::instance().push(host);
    BoatFinancesScreen* screen = open(shared, host);
    press(screen);
    EXPECT_EQ(TransientBar::visibleText(screen),
              QStringLiteral("The passenger list is available in the owner’s workspace."));
    EXPECT_TRUE(m_shares.isEmpty());
    EXPECT_EQ(projection->query(schemaSql), schema) << "nothing was created on the projection";
    EXPECT_EQ(projection->scalar("SELECT COUNT(*) FROM boat_charter_passengers").toInt(), 0);
}

} // namespace
