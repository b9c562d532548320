/*
 * Plays several accounts in turn inside one process, from sending a request for help to the card
 * and alarm at the receiving end. Sign-in comes first in each scenario, because the helpers act as
 * whichever account signed in last. Requests go through the real hub and its dialog; the tests
 * then check the text shown, the rows on the server, the receiver's inbox or the app window with
 * its urgent card. The fixture holds the ring counter, the launched links and the clock, so the
 * alarm's rhythm is tested by advancing time instead of sleeping. Reception is switched on for a
 * vessel before a request is expected to reach it.
 */
#include "app/account/current_user.h"
#include "app/core/app_foreground.h"
#include "app/core/asset_bundle.h"
#include "app/core/language_controller.h"
#include "app/crew/crew_access_service.h"
#include "app/dashboard/help_reception_flow.h"
#include "app/safety/boat_sos_screen.h"
#include "app/safety/sos_hub_rules.h"
#include "app/safety/marivo_alerts.h"
#include "app/safety/marivo_chat_service.h"
#include "app/safety/marivo_position.h"
#include "app/safety/marivo_urgent_layer.h"
#include "app/safety/marivo_urgent_overlay.h"
#include "app/safety/sos_action_tile.h"
#include "app/safety/sos_push_service.h"
#include "app/safety/sos_request_dialog.h"
#include "app/safety/urgent_marivo_dialog.h"
#include "app/shell/pelorin_app.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/section_table.h"
#include "app/ui/quick_add_table.h"
#include "app/ui/system_theme.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"
#include "platform/engine/channel_names.h"
#include "platform/plugins/plugins.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/dashboard/fake_url_launcher.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QDir>
#include <cmath>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

using namespace pelorin;

namespace {

QString recording(const char* name)
{
    // The folder is taken from the environment, so the test runner has to set PELORIN_SOURCE_DIR;
    // without it the path is relative to the working directory.
    return QDir(qEnvironmentVariable("PELORIN_SOURCE_DIR"))
        .filePath(QStringLiteral("tests/data/nmea/") + QLatin1String(name));
}

// Three accounts on pelorin-cloud, each on a computer whose position comes from its own NMEA
// recording through the real geolocation plugin and Qt's nmea plugin: A and B a few miles apart
// off Aegina, C 200 miles south. The alarm is counted where it leaves the program, on the alert
// sound channel.
class MarivoAssistanceTest : public test::ScreenTest<test::CloudFixture> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        SosPushService::resetForTesting();
        setSystemPrefersDarkForTesting(false);
        AppForeground::instance().setForeground(true);
        AssetBundle::instance().setRoot(qEnvironmentVariable("PELORIN_BIN_DIR") + QStringLiteral("/data/assets"));
        plugins::GeolocationSources sources;
        // No system source on purpose: a position can then come only from the recording named by
        // the setting below, whatever machine runs the test.
        sources.system = [](QObject*) -> QGeoPositionInfoSource* { return nullptr; };
        // Reads the member at the moment of the call, so signInWith can change the recording
        // without registering the plugin again.
        sources.setting = [this] { return positionSource; };
        // Replay follows the test clock, the same one the tests advance by hand.
        sources.replayClock = [this] { return time().nowUtc(); };
        plugins::registerGeolocationPlugin(channels(), sources);
        channels().setHandler(channels::kAlertSound,
                              [this](const QString& method, const QVariant& arguments, engine::ChannelReply reply) {
            // A ring counts only if the sound file it names really exists, which is why the asset
            // root is set earlier in this method. A play call with a wrong path is answered but
            // leaves the counter alone.
            if (method == channels::alert_sound::kPlay
                && QFileInfo::exists(arguments.toMap().value(QStringLiteral("path")).toString()))
                ++alarms;
            reply(QVariant(true));
        });
    }
    void TearDown() override
    {
        // The window goes first, while the asset bundle, the tables and the push service it may
        // use are still as the test left them; the resets follow.
        m_app.reset();
        AssetBundle::resetForTesting();
        closeScreens();
        SectionTable::resetForTesting();
        QuickAddTable::resetForTesting();
        setSystemPrefersDarkForTesting(std::nullopt);
        SosPushService::resetForTesting();
        ScreenTest::TearDown();
    }

    // Signs the account in on "its" computer: its recording is the position source.
    QString signInWith(const char* email, const char* source)
    {
        signIn(QString::fromLatin1(email));
        positionSource = recording(source);
        return CurrentUser::instance().uid();
    }
    static QString createBoat(const QString& name)
    {
        // The request id is the lower-case name, so "Aura" sends "aura", and each vessel made
        // within a test needs its own name. The boat belongs to the account signed in at the time.
        JsonValue arguments = JsonValue::object();
        arguments.insert(QStringLiteral("requestId"), name.toLower());
        arguments.insert(QStringLiteral("name"), name);
        return test::taskResult(CrewAccessService::instance().call(QStringLiteral("createBoat"), arguments))
            .value(QStringLiteral("id"))
            .toString();
    }
    // What the reception switch does once the user confirmed: fix, share, opt in.
    void switchReceptionOn(const QString& boatId)
    {
        // Stands in for the screen that owns the switch. It has to outlive the task, and the
        // confirmation bar is read from it at the end.
        QWidget screen;
        auto probe = test::startTask(
            updateHelpReception(&screen, boatId, CurrentUser::instance().uid(), true, QStringLiteral("en")));
        // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test
        // goes on to its next line.
        ASSERT_TRUE(test::waitUntil([&] { return probe->done; }));
        ASSERT_FALSE(probe->error) << test::errorTextOf(probe->error).toStdString();
        EXPECT_EQ(TransientBar::visibleText(&screen), QStringLiteral("Reception enabled in the inbox."));
    }
    JsonValue inbox(const QString& boatId)
    {
        // Reads as the signed-in account, so sign in as the receiver before asking for its inbox.
        return test::taskResult(MarivoChatService::instance().listMySosInbox(boatId))
            .value(QStringLiteral("incidents"));
    }
    // The request for help from the emergency hub of the signed-in account's vessel.
    QString requestHelp(const QString& boatId, const QString& name, const QString& details, const QString& phone)
    {
        // Goes through the screen as a user would: tile, dialog, fields, send button. The hub is
        // handed to the navigator and must not be used once it has been popped.
        auto* hub = new BoatSosScreen(1, name, boatId);
        RootNavigator::instance().push(hub);
        test::runDeferredDeletes();
        hub->findChild<SosActionTile*>(QStringLiteral("sosTileRequest"))->click();
        // The dialog does not have to be there when click() returns, so its arrival is awaited.
        EXPECT_TRUE(
            test::waitUntil([] { return RootNavigator::instance().findChild<SosRequestDialog*>() != nullptr; }));
        auto* dialog = RootNavigator::instance().findChild<SosRequestDialog*>();
        // EXPECT does not stop the helper, so a missing dialog is caught here. The marker text
        // matches no expected message, which makes the caller's comparison fail readably instead
        // of crashing on a null pointer.
        if (!dialog)
            return QStringLiteral("<no request dialog>");
        dialog->findChild<QPlainTextEdit*>(QStringLiteral("sosRequestDetails"))->setPlainText(details);
        dialog->findChild<QLineEdit*>(QStringLiteral("sosRequestPhone"))->setText(phone);
        dialog->findChild<QPushButton*>(QStringLiteral("sosRequestSend"))->click();
        // The hub stays busy until the request has ended, well or badly; only then does its bar
        // carry the outcome. The limit is set explicitly at 15 seconds for this wait.
        EXPECT_TRUE(test::waitUntil([&] { return !hub->busy(); }, 15000));
        // Read before the pop, since the bar is looked up through the hub.
        const QString bar = TransientBar::visibleText(hub);
        RootNavigator::instance().pop();
        test::runDeferredDeletes();
        return bar;
    }
    void openApp()
    {
        // Gives the navigator an empty root before the app window is built, then waits for the
        // window to become active. The tests sign in first, so the window starts with an account.
        RootNavigator::instance().setRoot(new QWidget);
        m_app = std::make_unique<PelorinApp>();
        m_app->resize(1280, 720);
        m_app->show();
        m_app->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_app.get()));
    }
    UrgentMarivoDialog* dialog() const
    {
        // Null while no layer is up. Callers wait for isCovering() before they use the result, and
        // openApp() must have run, as m_app is not checked.
        MarivoUrgentOverlay* overlay = m_app->urgentOverlay();
        return overlay->layer() ? overlay->layer()->dialog() : nullptr;
    }
    bool shownInDialog(const char* name) const
    {
        auto* widget = dialog()->findChild<QWidget*>(QString::fromLatin1(name));
        // Asks whether the widget is hidden within the dialog, independent of whether the dialog
        // itself is on screen. A name that is not found counts as not shown.
        return widget && widget->isVisibleTo(dialog());
    }

    // Stays unset until signInWith runs; a plain signIn leaves the computer without a position
    // source.
    QString positionSource;
    int alarms = 0;
    test::FakeUrlLauncher launcher;
    std::unique_ptr<PelorinApp> m_app;
};

} // namespace

TEST_F(MarivoAssistanceTest, ARequestFromBReachesANearbyRingsUntilAcknowledgedAndNeverReachesCFarAway)
{
    signInWith("a@example.com", "vessel-near-a.nmea");
    const QString aura = createBoat(QStringLiteral("Aura"));
    switchReceptionOn(aura);
    signInWith("c@example.com", "vessel-far.nmea");
    const QString kriti = createBoat(QStringLiteral("Kriti"));
    switchReceptionOn(kriti);
    signInWith("b@example.com", "vessel-near-b.nmea");
    const QString thalassa = createBoat(QStringLiteral("Thalassa"));
    switchReceptionOn(thalassa);

    // The positions the network holds are the recordings' first fixes.
    const Rows positions = server().service().store().withDatabase([](Database& db) {
        // Sorting by latitude fixes the row order whatever the insertion order: Kriti at 34.4167,
        // Aura at 37.75, Thalassa at 37.80. A and B are 0.05 degrees of latitude apart, which is 3
        // nautical miles; C is about 203 miles south of B.
        return db.query(
            QStringLiteral("SELECT boat_id, latitude, longitude, accuracy FROM marivo_positions ORDER BY latitude"));
    });
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_EQ(positions[0]["boat_id"].toText(), kriti);
    EXPECT_NEAR(positions[0]["latitude"].toReal(), 34 + 25.0 / 60, 1e-9);
    EXPECT_EQ(positions[1]["boat_id"].toText(), aura);
    EXPECT_NEAR(positions[1]["latitude"].toReal(), 37.75, 1e-9);
    EXPECT_EQ(positions[2]["boat_id"].toText(), thalassa);
    EXPECT_NEAR(positions[2]["latitude"].toReal(), 37.80, 1e-9);
    for (const Row& row : positions)
        EXPECT_LT(row["accuracy"].toReal(), 20.0);

    // B asks for help: only A, three miles away, is within reach.
    EXPECT_EQ(requestHelp(thalassa, QStringLiteral("Thalassa"), QStringLiteral("Engine failure, drifting"),
                          QStringLiteral("69 1234 5678")),
              QStringLiteral("Request queued for 1 vessel. Receipt is unconfirmed."));

    // C, 200 miles away, receives nothing; C's own request finds nobody near.
    signInWith("c@example.com", "vessel-far.nmea");
    EXPECT_EQ(inbox(kriti).serialize(), QByteArray("[]"));
    // The two requests lie on either side of the 10 NM limit: B found A at 3 miles, C has nobody
    // within 200. Thalassa had reception on as well, so B's count of 1 also shows that the
    // sender's own vessel is left out.
    EXPECT_EQ(requestHelp(kriti, QStringLiteral("Kriti"), QStringLiteral("Taking water"), QString()),
              QStringLiteral("No eligible vessels within 10 NM. No request was sent."));

    // A's window: the urgent card over everything, the alarm every 3 seconds.
    signInWith("a@example.com", "vessel-near-a.nmea");
    launcher.install(channels());
    openApp();
    ASSERT_TRUE(test::waitUntil([&] { return m_app->urgentOverlay()->isCovering(); }));
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->findChild<QLabel*>(QStringLiteral("urgentMarivoBoatName"))->text(), QStringLiteral("Thalassa"));
    EXPECT_EQ(dialog()->findChild<QLabel*>(QStringLiteral("urgentMarivoDetails"))->text(),
              QStringLiteral("Engine failure, drifting"));
    // The first ring comes without advancing the clock. Each 3-second step then adds one, giving
    // 2, 3 and 4 after 3, 6 and 9 seconds.
    ASSERT_TRUE(test::waitUntil([&] { return alarms == 1; }));
    for (int expected : {2, 3, 4}) {
        time().advance(std::chrono::seconds(3));
        ASSERT_TRUE(test::waitUntil([&] { return alarms == expected; })) << expected;
    }

    // The card offers the call and B's position on the map.
    ASSERT_TRUE(shownInDialog("urgentMarivoCallButton"));
    ASSERT_TRUE(shownInDialog("urgentMarivoMapButton"));
    auto* call = dialog()->findChild<QPushButton*>(QStringLiteral("urgentMarivoCallButton"));
    // The number was typed as "69 1234 5678": the spaces are gone and the +30 prefix has been
    // added, and the tel: link below carries the same form.
    EXPECT_EQ(call->text(), QStringLiteral("+306912345678"));
    call->click();
    dialog()->findChild<QPushButton*>(QStringLiteral("urgentMarivoMapButton"))->click();
    // Waits for both launches before indexing; the call was clicked first, so it is entry 0 and
    // the map entry 1.
    ASSERT_TRUE(test::waitUntil([&] { return launcher.launched.size() == 2; }));
    EXPECT_EQ(launcher.launched[0], QStringLiteral("tel:+306912345678"));
    const QUrl map(launcher.launched[1]);
    EXPECT_EQ(map.path(), QStringLiteral("/maps/search/"));
    const QStringList query = QUrlQuery(map).queryItemValue(QStringLiteral("query")).split(QLatin1Char(','));
    ASSERT_EQ(query.size(), 2);
    EXPECT_NEAR(query[0].toDouble(), 37.80, 1e-9);
    EXPECT_NEAR(query[1].toDouble(), 23 + 25.0 / 60, 1e-9);
    // Calling or opening the map is no acknowledgement: the card stays up.
    EXPECT_TRUE(m_app->urgentOverlay()->isCovering());

    // A acknowledges: the card goes, the alarm stops, and the network holds it as read.
    dialog()->acknowledgeButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return !m_app->urgentOverlay()->isCovering(); }));
    // Taken once the card is gone. The four steps that follow cover 12 seconds, enough for four
    // more rings had the alarm kept running, and the event loop is run before comparing so that a
    // waiting ring would be counted.
    const int rung = alarms;
    for (int i = 0; i < 4; ++i)
        time().advance(std::chrono::seconds(3));
    QCoreApplication::processEvents();
    EXPECT_EQ(alarms, rung);
    // Acknowledging marks the incident but does not remove it: the inbox still holds the one
    // entry, now read.
    const JsonValue held = inbox(aura);
    ASSERT_EQ(held.items().size(), 1u);
    EXPECT_TRUE(held.items().front().value(QStringLiteral("read")).toBool());
}

TEST_F(MarivoAssistanceTest, WithoutASourceAComputerWithoutALocationServiceSaysLocationIsDisabled)
{
    // Plain signIn instead of signInWith, so no recording is set, and the system source is null as
    // well: the reading has nothing to draw on and must end in an error.
    signIn(QStringLiteral("a@example.com"));
    auto probe = test::startTask(readMarivoPosition(true));
    ASSERT_TRUE(test::waitUntil([&] { return probe->done; }));
    ASSERT_TRUE(probe->error);
    // What the hub shows of it, in either language.
    try {
        // The task keeps its failure as an exception pointer; rethrowing is the way to reach the
        // object the text function needs.
        std::rethrow_exception(probe->error);
    } catch (const std::exception& error) {
        EXPECT_EQ(sosLocationErrorText(error, QStringLiteral("en")), QStringLiteral("Location is disabled."));
        EXPECT_EQ(sosLocationErrorText(error, QStringLiteral("el")), QStringLiteral("Το GPS είναι απενεργοποιημένο."));
    }
}

TEST_F(MarivoAssistanceTest, AReceiverWithoutDilutionOfPrecisionStillAsksANearbyVesselForHelp)
{
    signInWith("a@example.com", "vessel-near-a.nmea");
    const QString aura = createBoat(QStringLiteral("Aura"));
    switchReceptionOn(aura);

    // Both recordings give the same place, so the expected texts differ only in the accuracy line.
    const struct {
        const char* recording;
        bool accuracyKnown;
        const char* gpsText;
    } receivers[] = {
        {"vessel-near-a.nmea", true, "37.750000, 23.416667\nAccuracy: 9 m"},
        {"no-accuracy.nmea", false, "37.750000, 23.416667"},
    };
    // The order of the table matters: the last pass leaves B signed in with no-accuracy.nmea, and
    // the request sent after the loop relies on that.
    for (const auto& r : receivers) {
        SCOPED_TRACE(r.recording);
        signInWith("b@example.com", r.recording);
        auto reading = test::startTask(readMarivoPosition(false));
        ASSERT_TRUE(test::waitUntil([&] { return reading->done; }));
        ASSERT_FALSE(reading->error) << test::errorTextOf(reading->error).toStdString();
        const PositionFix fix = *reading->value;
        // Never a perfect 0 m made up for a receiver that said nothing; the accuracy line goes.
        EXPECT_EQ(std::isfinite(fix.accuracyMeters), r.accuracyKnown) << fix.accuracyMeters;
        EXPECT_EQ(sosGpsText(fix, std::nullopt, QStringLiteral("en")), QString::fromUtf8(r.gpsText));
    }

    // B's receiver gives no accuracy, and his request for help still reaches A nearby.
    const QString brisa = createBoat(QStringLiteral("Brisa"));
    EXPECT_EQ(requestHelp(brisa, QStringLiteral("Brisa"), QStringLiteral("Rudder broken"), QString()),
              QStringLiteral("Request queued for 1 vessel. Receipt is unconfirmed."));
    const Rows held = server().service().store().withDatabase([&](Database& db) {
        return db.query(QStringLiteral("SELECT accuracy FROM marivo_positions WHERE boat_id = ?"), {brisa});
    });
    ASSERT_EQ(held.size(), 1u);
    // The unknown accuracy is stored as NULL, so it cannot be mistaken for a measured value. B
    // never switched reception on for Brisa; her row is there all the same after the request.
    EXPECT_TRUE(held.front()["accuracy"].isNull());

    signInWith("a@example.com", "vessel-near-a.nmea");
    openApp();
    ASSERT_TRUE(test::waitUntil([&] { return m_app->urgentOverlay()->isCovering(); }));
    EXPECT_EQ(dialog()->findChild<QLabel*>(QStringLiteral("urgentMarivoBoatName"))->text(), QStringLiteral("Brisa"));
    EXPECT_EQ(dialog()->findChild<QLabel*>(QStringLiteral("urgentMarivoDetails"))->text(),
              QStringLiteral("Rudder broken"));
    EXPECT_TRUE(test::waitUntil([&] { return alarms >= 1; }));
}

// B asks for help from his Brisa while he crews A's Aura, as C does. Aura is reached through A;
// B's program reads Aura's inbox too, and finds nothing of his own call: no card, no alarm. C, a
// different account on the same vessel, is alarmed.
TEST_F(MarivoAssistanceTest, TheSenderIsNeverAlarmedByHisOwnRequestOnAVesselHeCrews)
{
    signInWith("a@example.com", "vessel-near-a.nmea");
    const QString aura = createBoat(QStringLiteral("Aura"));
    switchReceptionOn(aura);
    for (const char* email : {"b@example.com", "c@example.com"}) {
        // Only A invites, and the previous pass ended signed in as the invited account, so each
        // pass has to return to A first.
        signInWith("a@example.com", "vessel-near-a.nmea");
        JsonValue invitation = JsonValue::object();
        invitation.insert(QStringLiteral("boatId"), aura);
        invitation.insert(QStringLiteral("email"), QString::fromLatin1(email));
        invitation.insert(QStringLiteral("role"), QStringLiteral("crew"));
        test::taskResult(CrewAccessService::instance().call(QStringLiteral("invite"), invitation));
        signInWith(email, "vessel-near-b.nmea");
        JsonValue answer = JsonValue::object();
        // Each account has been invited once in this test, so the first entry of its list is the
        // one to accept.
        answer.insert(QStringLiteral("inviteId"),
                      test::taskResult(CrewAccessService::instance().call(QStringLiteral("listInvites")))
                          .value(QStringLiteral("invites"))
                          .items()
                          .front()
                          .value(QStringLiteral("id")));
        test::taskResult(CrewAccessService::instance().call(QStringLiteral("acceptInvite"), answer));
    }

    signInWith("b@example.com", "vessel-near-b.nmea");
    const QString brisa = createBoat(QStringLiteral("Brisa"));
    EXPECT_EQ(requestHelp(brisa, QStringLiteral("Brisa"), QStringLiteral("Man overboard"), QString()),
              QStringLiteral("Request queued for 1 vessel. Receipt is unconfirmed."));

    int loads = 0;
    QObject::connect(&MarivoAlerts::instance(), &MarivoAlerts::loadEnded, &MarivoAlerts::instance(),
                     [&loads] { ++loads; });
    openApp();
    // An empty list means nothing until a load has ended, so the checks below wait for completed
    // loads instead of looking at once.
    ASSERT_TRUE(test::waitUntil([&] { return loads >= 1; }));
    // A later refresh, which reads every vessel B belongs to, still shows nothing.
    time().advance(std::chrono::seconds(30));
    ASSERT_TRUE(test::waitUntil([&] { return loads >= 2; }));
    EXPECT_TRUE(MarivoAlerts::instance().incidents().empty());
    EXPECT_FALSE(m_app->urgentOverlay()->isCovering());
    // Counted from the start of the test, so no ring has come at any point so far; the rings
    // awaited at the end can only follow C's sign-in.
    EXPECT_EQ(alarms, 0);

    // The window stays open across the change of account, and the card has to appear in it without
    // a new openApp().
    signInWith("c@example.com", "vessel-near-b.nmea");
    ASSERT_TRUE(test::waitUntil([&] { return m_app->urgentOverlay()->isCovering(); }));
    EXPECT_EQ(dialog()->findChild<QLabel*>(QStringLiteral("urgentMarivoBoatName"))->text(), QStringLiteral("Brisa"));
    EXPECT_TRUE(test::waitUntil([&] { return alarms >= 1; }));
}
