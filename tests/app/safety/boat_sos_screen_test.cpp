/*
 * Drives the emergency hub from its tiles through its dialogs to a loopback server, and checks the
 * bar's messages, the rows the server stored and the pages that opened. A request runs from tap()
 * through a position fix and the saved phone to the dialog, and send() then waits until busy()
 * ends. Faults, dialog answers and the faked location must be in place before the step that meets
 * them. open() has to come before tap(), send() or bar(), because they use the screen it creates.
 */
#include "app/boats/boat_database_scope.h"
#include "app/core/language_controller.h"
#include "app/crew/crew_access_service.h"
#include "app/crew/crew_route_names.h"
#include "app/nautical_reference/nautical_reference_route_names.h"
#include "app/nautical_reference/radio_script_dialog.h"
#include "app/safety/boat_sos_screen.h"
#include "app/safety/marivo_chat_service.h"
#include "app/safety/marivo_position.h"
#include "app/safety/safety_route_names.h"
#include "app/safety/sos_action_tile.h"
#include "app/safety/sos_gps_position_dialog.h"
#include "app/safety/sos_request_dialog.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/schema.h"
#include "app/ui/dialogs.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/root_navigator.h"
#include "app/ui/transient_bar.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/boats/boat_scope_fixture.h"
#include "tests/app/safety/fake_geolocation.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/screen_test.h"
#include "tests/support/task_result.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// One nautical mile is one minute of latitude.
constexpr double kSosNmInDegrees = 1.0 / 60.0;

// The emergency hub of a boat kept in a projection of its own ("Thalassa", uuid "boat-a"), with
// the assistance and crew functions on the loopback server and the location service faked.
class BoatSosScreenTest : public test::ScreenTest<test::CloudFixture> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The channels belong to the base fixture, so the fake goes in after the base is set up
        // and before a screen can ask for a position.
        geolocation.install(channels());
        projection = std::make_unique<Database>(Database::openInMemory());
        Schema::createDatabase(*projection);
        // The uuid is what ties this boat to a workspace made with workspace("boat-a"). The
        // returned row id is what open() hands to the hub.
        boatId = projection->insert(QStringLiteral("boats"),
                                    Row{{"uuid", "boat-a"},
                                        {"name", "Thalassa"},
                                        {"created_at", "2025-03-14T09:26:53.589"},
                                        {"updated_at", "2025-03-14T09:26:53.589"}});
        service = test::projectionService(*projection);
        // A blank page at the bottom of the stack, so that the hub is a pushed page and can be
        // popped again.
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
        // The pages the hub opens, as small pages that keep what they were opened with.
        for (const char* route : {routes::kCrewAccess, routes::kMusterList, routes::kColregs, routes::kVhfChannels}) {
            // The route is captured by value, because the builder runs long after the loop
            // variable is gone.
            RootNavigator::instance().registerRoute(QLatin1String(route), [route](const QVariant& arguments) {
                auto* page = new QWidget;
                // pageOf() finds the page by this name, and the tests read the arguments back from
                // the property.
                page->setObjectName(QStringLiteral("testPage_") + QLatin1String(route));
                page->setProperty("arguments", arguments);
                return page;
            });
        }
    }
    void TearDown() override
    {
        // The order matters: the screens use the service and the service is built on the
        // projection, so they go in that sequence.
        closeScreens();
        service.reset();
        projection.reset();
        ScreenTest::TearDown();
    }

    BoatSosScreen* open(std::optional<QString> networkBoatId = std::nullopt,
                        QString boatName = QStringLiteral("Thalassa"))
    {
        auto* host = new QWidget;
        // The scope is placed on the host before the hub is built as its child, so the hub can
        // find the boat's database from the start.
        BoatDatabaseScope::place(host, test::scopeFields(test::boatRecord(R"({"owner":true})"), service.get()));
        // Without a network id the hub looks for the workspace linked to the boat's uuid. With one
        // it acts for that workspace directly.
        screen = new BoatSosScreen(boatId, boatName, std::move(networkBoatId), host);
        auto* layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen);
        // Each call pushes another page and makes screen point at the newest hub.
        RootNavigator::instance().push(host);
        test::runDeferredDeletes();
        return screen;
    }
    // The age of a fix is judged against the test clock, so timestamps given to the fake location
    // must come from here and not from the system's time.
    qint64 nowMs() { return time().nowUtc().toMSecsSinceEpoch(); }
    // A workspace of the signed-in account, linked to the local boat of that uuid.
    QString workspace(const QString& uuid)
    {
        JsonValue create = JsonValue::object();
        // The uuid travels as the request id. The id in the reply is a different value, the one
        // the assistance calls take for the boat.
        create.insert(QStringLiteral("requestId"), uuid);
        create.insert(QStringLiteral("name"), QStringLiteral("Boat ") + uuid);
        return test::taskResult(CrewAccessService::instance().call(QStringLiteral("createBoat"), create))
            .value(QStringLiteral("id"))
            .toString();
    }
    // Account B: alerts on, a fresh position two miles north of the fake fix.
    QString nearbyVesselWithAlertsOn()
    {
        // Leaves this account signed in, so the caller must sign in again before acting as the
        // skipper.
        signIn(QStringLiteral("near@example.com"));
        const QString id = workspace(QStringLiteral("boat-b"));
        test::taskResult(MarivoChatService::instance().setMySosAlertPreference(id, true));
        const double latitude = geolocation.latitude;
        // Two sixtieths of a degree: from 37.9 to about 37.9333 north.
        geolocation.latitude += 2 * kSosNmInDegrees;
        geolocation.timestampMs = double(nowMs());
        const PositionFix fix = test::taskResult(readMarivoPosition(false));
        test::taskResult(shareMarivoPosition(id, fix));
        // The latitude is put back so that the skipper's own fix is at the usual place; the
        // timestamp stays as set above.
        geolocation.latitude = latitude;
        return id;
    }
    void tap(const char* tile)
    {
        // Widgets of pages and dialogs already closed are removed first, so the search does not
        // meet them.
        test::runDeferredDeletes();
        auto* button = screen->findChild<SosActionTile*>(QString::fromLatin1(tile));
        // An ASSERT in a helper leaves the helper and not the calling test, which goes on with the
        // failure recorded.
        ASSERT_TRUE(button) << tile;
        button->click();
    }
    SosRequestDialog* requestDialog()
    {
        // The dialog appears only after the position and the saved phone have been fetched. If it
        // does not come in time the result is null, which callers check.
        test::waitUntil([] { return RootNavigator::instance().findChild<SosRequestDialog*>() != nullptr; });
        return RootNavigator::instance().findChild<SosRequestDialog*>();
    }
    // Types into the request dialog, sends it and waits until the request ended.
    void send(const QString& details, const QString& phone)
    {
        // Needs a tap on the request tile before it; the dialog is waited for here.
        SosRequestDialog* dialog = requestDialog();
        ASSERT_TRUE(dialog);
        dialog->findChild<QPlainTextEdit*>(QStringLiteral("sosRequestDetails"))->setPlainText(details);
        dialog->findChild<QLineEdit*>(QStringLiteral("sosRequestPhone"))->setText(phone);
        dialog->findChild<QPushButton*>(QStringLiteral("sosRequestSend"))->click();
        // The wait covers the whole chain of server calls and ends on a refusal as well as on
        // success, so the caller has to read the bar to know which it was.
        ASSERT_TRUE(test::waitUntil([&] { return !screen->busy(); }, 15000));
    }
    QString bar() const { return TransientBar::visibleText(screen); }
    QString field(const char* name) const
    {
        SosRequestDialog* dialog = RootNavigator::instance().findChild<SosRequestDialog*>();
        // A missing dialog or widget gives a marker text and not an empty string, so a check for
        // an empty field cannot pass because the field is not there.
        if (!dialog)
            return QStringLiteral("<no dialog>");
        if (auto* line = dialog->findChild<QLineEdit*>(QString::fromLatin1(name)))
            return line->text();
        if (auto* text = dialog->findChild<QPlainTextEdit*>(QString::fromLatin1(name)))
            return text->toPlainText();
        auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<none>");
    }
    Rows incidents()
    {
        return server().service().store().withDatabase([](Database& db) {
            // In the order of creation, which the tests rely on when they pick rows by index.
            return db.query(QStringLiteral(
                "SELECT request_id, status, details, contact_phone FROM marivo_incidents ORDER BY rowid"));
        });
    }
    cloud::FaultTarget marivo() const
    {
        // The loopback host serves the crew function too, so the path is needed to single out the
        // assistance calls.
        return cloud::FaultTarget(server().functionsHost().toStdString(), "/marivoChat");
    }
    cloud::FaultTarget crew() const
    {
        return cloud::FaultTarget(server().functionsHost().toStdString(), "/crewAccess");
    }
    // The next three assistance calls are the share, the draft and the dispatch: the dispatch fails.
    void failTheNextDispatch()
    {
        // Each hook waits for one call and then arms the next: after the share comes the second
        // hook, after the draft the failure, which then meets the dispatch. Call this once the
        // dialog is open, because reading the saved phone goes to the same function and would
        // shift the count by one. The reference is to an object of the server, so the hooks may
        // use it after this method has returned.
        cloud::FaultHooks& faults = server().service().faults();
        faults.afterNext(marivo(), [this, &faults] {
            faults.afterNext(marivo(), [this, &faults] { faults.failNext(marivo(), 503); });
        });
    }
    QWidget* pageOf(const char* route) const
    {
        // Null until the hub has opened the route.
        return RootNavigator::instance().findChild<QWidget*>(QStringLiteral("testPage_") + QLatin1String(route));
    }

    test::FakeGeolocation geolocation;
    // Declared before the service built on it, so that plain destruction, which runs backwards,
    // also ends the service first.
    std::unique_ptr<Database> projection;
    std::unique_ptr<AccountDatabase> service;
    qint64 boatId = 0;
    // Null until open() has run.
    BoatSosScreen* screen = nullptr;
};

} // namespace

TEST_F(BoatSosScreenTest, ARequestReachesTheVesselNearbyAndARetryOfTheSameDetailsIsTheSameRequest)
{
    // The neighbour comes first, because signing in replaces the current account and the request
    // must be the skipper's.
    const QString nearby = nearbyVesselWithAlertsOn();
    signIn(QStringLiteral("skipper@example.com"));
    workspace(QStringLiteral("boat-a"));
    // The hub reads this number back as the phone it proposes in the dialog.
    test::taskResult(MarivoChatService::instance().saveMyContact(QStringLiteral("+306912345678"), false));
    open();

    // A fix accurate only to 900 m is shared, and the function wants a better one first.
    geolocation.accuracy = 900;
    // The age of the fix is kept out of play, so the refusal below can come only from its
    // accuracy.
    geolocation.timestampMs = double(nowMs());
    tap("sosTileRequest");
    ASSERT_TRUE(requestDialog());
    // The dialog opens even with the coarse fix. Accuracy is judged by the server after Send,
    // which is why the refusal follows the dialog.
    EXPECT_EQ(field("sosRequestPosition"), QStringLiteral("GPS: 37.900000, 23.600000"));
    EXPECT_EQ(field("sosRequestPhone"), QStringLiteral("+306912345678"));
    EXPECT_EQ(field("sosRequestDetails"), QString());
    send(QStringLiteral("  Taking water  "), QStringLiteral("+306912345678"));
    EXPECT_EQ(bar(), QStringLiteral("A new, more accurate GPS position is required."));
    // The refusal came before a draft was stored.
    EXPECT_TRUE(incidents().empty());
    // A refused request is kept for a retry, with the blanks around its details removed. Its id is
    // remembered here to follow it through the next two attempts.
    ASSERT_TRUE(screen->pendingRequest());
    const QString firstId = screen->pendingRequest()->requestId;
    EXPECT_EQ(screen->pendingRequest()->details, QStringLiteral("Taking water"));

    // Accurate now, but the dispatch fails: the same texts come back and keep their request.
    geolocation.accuracy = 8;
    tap("sosTileRequest");
    ASSERT_TRUE(requestDialog());
    // Taken from the kept request; the first opening had this field empty.
    EXPECT_EQ(field("sosRequestDetails"), QStringLiteral("Taking water"));
    EXPECT_EQ(field("sosRequestPhone"), QStringLiteral("+306912345678"));
    failTheNextDispatch();
    send(QStringLiteral("Taking water"), QStringLiteral("+306912345678"));
    // The message names the step that failed and its reason; the status 503 reads as unavailable.
    EXPECT_EQ(bar(), QStringLiteral("Marivo did not confirm the action (request dispatch, unavailable)."));
    ASSERT_TRUE(screen->pendingRequest());
    // Same details and same phone, so the id is kept and the server can tell that it is one
    // request.
    EXPECT_EQ(screen->pendingRequest()->requestId, firstId);

    tap("sosTileRequest");
    // The third attempt goes through. The failed one before it had already stored a draft under
    // this id, and that row becomes the active one.
    send(QStringLiteral("Taking water"), QStringLiteral("+306912345678"));
    EXPECT_EQ(bar(), QStringLiteral("Request queued for 1 vessel. Receipt is unconfirmed."));
    // Once it is accepted there is nothing left to retry.
    EXPECT_FALSE(screen->pendingRequest());
    Rows rows = incidents();
    // One row in spite of three attempts, because they all carried the same id.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["request_id"].toText(), firstId);
    EXPECT_EQ(rows[0]["status"].toText(), QStringLiteral("active"));
    EXPECT_EQ(rows[0]["contact_phone"].toText(), QStringLiteral("+306912345678"));
    const qint64 delivered = server().service().store().withDatabase([&](Database& db) {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM marivo_deliveries WHERE boat_id = ?"), {nearby}).toInt();
    });
    // The neighbour is told once, although the request was sent three times.
    EXPECT_EQ(delivered, 1);

    // A minute later: an empty phone, a failed dispatch, then changed details make a new request.
    time().advance(std::chrono::seconds(61));
    // The clock has moved by 61 seconds, so the fix is dated anew along with it.
    geolocation.timestampMs = double(nowMs());
    tap("sosTileRequest");
    ASSERT_TRUE(requestDialog());
    // The accepted request is not offered again.
    EXPECT_EQ(field("sosRequestDetails"), QString());
    failTheNextDispatch();
    send(QStringLiteral("Engine failure"), QString());
    ASSERT_TRUE(screen->pendingRequest());
    const QString secondId = screen->pendingRequest()->requestId;
    EXPECT_NE(secondId, firstId);
    tap("sosTileRequest");
    ASSERT_TRUE(requestDialog());
    // The empty phone of the kept request wins over the number saved in the profile; otherwise a
    // number the user had removed would come back.
    EXPECT_EQ(field("sosRequestPhone"), QString());
    send(QStringLiteral("Engine failure, drifting"), QString());
    EXPECT_EQ(bar(), QStringLiteral("Request queued for 1 vessel. Receipt is unconfirmed."));
    rows = incidents();
    // The first request is active, the second stays a draft as its dispatch failed, and the third
    // came from the changed details under an id of its own.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1]["request_id"].toText(), secondId);
    EXPECT_EQ(rows[1]["status"].toText(), QStringLiteral("draft"));
    EXPECT_EQ(rows[2]["details"].toText(), QStringLiteral("Engine failure, drifting"));
    EXPECT_EQ(rows[2]["status"].toText(), QStringLiteral("active"));
    // An empty phone is stored as null, not as an empty text.
    EXPECT_TRUE(rows[2]["contact_phone"].isNull());
}

TEST_F(BoatSosScreenTest, TheRequestStopsWithItsReasonBeforeAnythingIsSent)
{
    open();
    tap("sosTileRequest");
    EXPECT_EQ(bar(), QStringLiteral("Sign in first."));
    // Without an account the hub refuses within the click itself, so no wait is needed.
    EXPECT_FALSE(screen->busy());

    signIn(QStringLiteral("skipper@example.com"));
    workspace(QStringLiteral("boat-a"));
    geolocation.enabled = false;
    tap("sosTileRequest");
    ASSERT_TRUE(test::waitUntil([&] { return !screen->busy(); }));
    EXPECT_EQ(bar(), QStringLiteral("Location is disabled."));
    // The hub stays open while the language changes, and its next message is in the new one.
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    tap("sosTileRequest");
    ASSERT_TRUE(test::waitUntil([&] { return !screen->busy(); }));
    EXPECT_EQ(bar(), QStringLiteral("Το GPS είναι απενεργοποιημένο."));
    LanguageController::instance().setLanguage(QStringLiteral("en"));

    // Cancelling the dialog says nothing and sends nothing.
    geolocation.enabled = true;
    geolocation.timestampMs = double(nowMs());
    // The message of the attempt before is removed, so that an empty bar later on proves that
    // cancelling adds none.
    TransientBar::find(screen)->dismiss();
    // Counted before the tap so that the calls made by this one attempt can be told apart.
    const int calls = int(server().requestLog().filter(QStringLiteral("/marivoChat ")).size());
    tap("sosTileRequest");
    SosRequestDialog* dialog = requestDialog();
    ASSERT_TRUE(dialog);
    dialog->findChild<QPushButton*>(QStringLiteral("sosRequestCancel"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return !screen->busy(); }));
    EXPECT_EQ(bar(), QString());
    EXPECT_FALSE(screen->pendingRequest());
    // Only the profile was read for the phone.
    EXPECT_EQ(int(server().requestLog().filter(QStringLiteral("/marivoChat ")).size()), calls + 1);

    // Send checks both fields and keeps the dialog open while one is wrong.
    tap("sosTileRequest");
    dialog = requestDialog();
    ASSERT_TRUE(dialog);
    // Three blanks count as no details, and "12" is too short for a phone number, so both messages
    // must show together.
    dialog->findChild<QPlainTextEdit*>(QStringLiteral("sosRequestDetails"))->setPlainText(QStringLiteral("   "));
    dialog->findChild<QLineEdit*>(QStringLiteral("sosRequestPhone"))->setText(QStringLiteral("12"));
    dialog->findChild<QPushButton*>(QStringLiteral("sosRequestSend"))->click();
    test::runDeferredDeletes();
    // The same object is expected, so the dialog was neither closed nor replaced. Pending
    // deletions were run first, as a closed dialog might otherwise still be found.
    ASSERT_EQ(RootNavigator::instance().findChild<SosRequestDialog*>(), dialog);
    EXPECT_EQ(field("sosRequestDetailsMessage"), QStringLiteral("Describe the problem."));
    EXPECT_EQ(field("sosRequestPhoneMessage"), QStringLiteral("Enter a valid phone number."));
    // Pasting past the limit keeps the first 500 characters.
    dialog->findChild<QPlainTextEdit*>(QStringLiteral("sosRequestDetails"))
        ->setPlainText(QString(600, QLatin1Char('x')));
    // 600 characters go in and 500 remain.
    EXPECT_EQ(field("sosRequestDetails").size(), SosRequestDialog::kMaxDetailsLength);
    // The hub stays busy while its dialog is open, so the dialog is ended before the test is.
    dialog->findChild<QPushButton*>(QStringLiteral("sosRequestCancel"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return !screen->busy(); }));
}

TEST_F(BoatSosScreenTest, WithoutExactlyOneLinkedWorkspaceTheLinkDialogOffersTheCrewPage)
{
    signIn(QStringLiteral("skipper@example.com"));
    // The real workspace id goes into the first of the two faked rows, so that one of the
    // claimants is genuine.
    const QString own = workspace(QStringLiteral("boat-a"));
    open();
    // Two rows claim the boat: no guess, the link dialog.
    const std::string twoRows = R"({"result":{"boats":[{"id":")" + own.toStdString()
        + R"(","localBoatUuid":"boat-a"},)"
          R"({"id":"w_copy","localBoatUuid":"boat-a"}]}})";
    // Replaces the reply to the next crew call, so it has to be in place before the tap that
    // triggers the lookup.
    server().service().faults().answerNext(crew(), 200, twoRows);
    // The number is an index into the options checked below: 1 opens the crew workspace, 0 closes.
    Dialogs::answerNextChoiceForTesting(1);
    tap("sosTileRequest");
    ASSERT_TRUE(test::waitUntil([&] { return pageOf(routes::kCrewAccess) != nullptr; }));
    const QList<DialogRequest> asked = Dialogs::requestsForTesting();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].title, QStringLiteral("Link vessel"));
    EXPECT_EQ(asked[0].message,
              QStringLiteral("Marivo needs a linked crew workspace to identify this vessel in the network."));
    EXPECT_EQ(asked[0].options, (QStringList{QStringLiteral("Close"), QStringLiteral("Open crew workspace")}));
    // The crew page is given the boat's uuid and name, which it needs to link the right vessel.
    EXPECT_EQ(CrewAccessArguments::fromMap(pageOf(routes::kCrewAccess)->property("arguments").toMap()),
              (CrewAccessArguments{QStringLiteral("boat-a"), QStringLiteral("Thalassa")}));
    // The hub stays busy for as long as the crew page is open, and returning from it ends the
    // attempt without a message.
    EXPECT_TRUE(screen->busy());
    RootNavigator::instance().pop();
    ASSERT_TRUE(test::waitUntil([&] { return !screen->busy(); }));
    EXPECT_EQ(bar(), QString());
    // Without a known workspace no assistance call is made, not even the one for the saved phone.
    EXPECT_EQ(server().requestLog().filter(QStringLiteral("/marivoChat ")).size(), 0);

    // A boat without a uuid is offered only Close.
    projection->execute(QStringLiteral("UPDATE boats SET uuid = NULL WHERE id = ?"), {boatId});
    Dialogs::answerNextChoiceForTesting(0);
    tap("sosTileRequest");
    // busy() alone could be false before the dialog had been asked for, so the second recorded
    // request is awaited as well.
    ASSERT_TRUE(test::waitUntil([&] { return !screen->busy() && Dialogs::requestsForTesting().size() == 2; }));
    EXPECT_EQ(Dialogs::requestsForTesting()[1].options, QStringList{QStringLiteral("Close")});
    EXPECT_EQ(bar(), QString());
}

TEST_F(BoatSosScreenTest, AHubActingForAWorkspaceOfAnotherAccountIsRefusedByTheFunction)
{
    signIn(QStringLiteral("other@example.com"));
    const QString foreign = workspace(QStringLiteral("boat-x"));
    signIn(QStringLiteral("skipper@example.com"));
    // The id is handed over directly, so the lookup by uuid, which could not find another
    // account's workspace, does not stop the attempt early. The refusal has to come from the
    // server.
    open(foreign);
    geolocation.timestampMs = double(nowMs());
    tap("sosTileRequest");
    send(QStringLiteral("Taking water"), QString());
    // The position share is the first step after Send, so it is the one refused. No draft is
    // reached, which the empty list of incidents confirms.
    EXPECT_EQ(bar(), QStringLiteral("Marivo did not confirm the action (GPS position update, permission-denied)."));
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    tap("sosTileRequest");
    send(QStringLiteral("Taking water"), QString());
    // The step is named in the new language while the reason code stays as it is.
    EXPECT_EQ(bar(),
              QStringLiteral("Το Marivo δεν επιβεβαίωσε την ενέργεια (ενημέρωση θέσης GPS, permission-denied)."));
    EXPECT_TRUE(incidents().empty());
}

TEST_F(BoatSosScreenTest, TheGpsTileShowsTheFixAndCopiesItsCoordinates)
{
    open();
    // 8.4 is shown rounded, as 8 m.
    geolocation.accuracy = 8.4;
    tap("sosTileGps");
    ASSERT_TRUE(
        test::waitUntil([] { return RootNavigator::instance().findChild<SosGpsPositionDialog*>() != nullptr; }));
    auto* dialog = RootNavigator::instance().findChild<SosGpsPositionDialog*>();
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("sosGpsText"))->text(),
              QStringLiteral("37.900000, 23.600000\nAccuracy: 8 m"));
    // Emptied first, so that text left from before cannot pass for the copy.
    QApplication::clipboard()->clear();
    dialog->findChild<QPushButton*>(QStringLiteral("sosGpsCopy"))->click();
    test::runDeferredDeletes();
    // The line with the accuracy is shown but not copied.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("37.900000, 23.600000"));
    // Copying also closes the dialog. Its deletion is deferred, so the wait has to run pending
    // deletions itself on each try.
    ASSERT_TRUE(test::waitUntil([] {
        test::runDeferredDeletes();
        return RootNavigator::instance().findChild<SosGpsPositionDialog*>() == nullptr;
    }));

    // The permission is denied at first, so the hub asks once and is then refused for good.
    geolocation.permission = QStringLiteral("denied");
    geolocation.permissionAnswer = QStringLiteral("deniedForever");
    tap("sosTileGps");
    ASSERT_TRUE(
        test::waitUntil([] { return RootNavigator::instance().findChild<SosGpsPositionDialog*>() != nullptr; }));
    dialog = RootNavigator::instance().findChild<SosGpsPositionDialog*>();
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("sosGpsText"))->text(),
              QStringLiteral("Location permission denied."));
    // Without coordinates there is nothing to copy, so the button is left out.
    EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("sosGpsCopy")));
    EXPECT_EQ(geolocation.permissionRequests, 1);
    // The first tap had a fix; after the refused attempt the hub holds no position.
    EXPECT_FALSE(screen->position());
    dialog->findChild<QPushButton*>(QStringLiteral("sosGpsClose"))->click();
    ASSERT_TRUE(test::waitUntil([] {
        test::runDeferredDeletes();
        return RootNavigator::instance().findChild<SosGpsPositionDialog*>() == nullptr;
    }));
}

TEST_F(BoatSosScreenTest, Calling112AsksFirstAndTellsEachWayTheDialerFails)
{
    open();
    QStringList launched;
    // The two flags select how the dialer answers: a channel failure, a plain false when it did
    // not open, or true. They are captured by reference, so changing them takes effect on the next
    // call.
    bool launchFails = false;
    bool opens = false;
    channels().setHandler(channels::kUrlLauncher,
                          [&](const QString&, const QVariant& arguments, engine::ChannelReply reply) {
        launched << arguments.toMap().value(QStringLiteral("url")).toString();
        if (launchFails)
            return reply(engine::ChannelFailure{QStringLiteral("unavailable"), QStringLiteral("no dialer")});
        reply(QVariant(opens));
    });
    // Declining must stop before the launcher is reached, which the empty list below shows.
    Dialogs::answerNextConfirmForTesting(false);
    tap("sosTile112");
    test::runDeferredDeletes();
    EXPECT_TRUE(launched.isEmpty());
    const DialogRequest asked = Dialogs::requestsForTesting().value(0);
    EXPECT_EQ(asked.title, QStringLiteral("Call 112"));
    EXPECT_EQ(asked.message, QStringLiteral("Open the phone dialer with emergency number 112?"));
    EXPECT_EQ(asked.options, (QStringList{QStringLiteral("Continue"), QStringLiteral("Cancel")}));

    Dialogs::answerNextConfirmForTesting(true);
    tap("sosTile112");
    ASSERT_TRUE(test::waitUntil([&] { return !bar().isEmpty(); }));
    EXPECT_EQ(launched, QStringList{QStringLiteral("tel:112")});
    // The launcher answered false here; a channel failure gets a message of its own further down.
    EXPECT_EQ(bar(), QStringLiteral("Could not open the phone dialer."));

    launchFails = true;
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    Dialogs::answerNextConfirmForTesting(true);
    tap("sosTile112");
    // The English message of the attempt before may still be on the bar, so waiting for any text
    // at all would end too early. The Greek beginning marks the new one.
    ASSERT_TRUE(test::waitUntil([&] { return bar().startsWith(QStringLiteral("Η ")); }));
    EXPECT_EQ(bar(), QStringLiteral("Η τηλεφωνική κλήση δεν υποστηρίζεται σε αυτή τη συσκευή."));

    launchFails = false;
    opens = true;
    // Success shows no message, so the old one has to go before an empty bar can prove that.
    TransientBar::find(screen)->dismiss();
    Dialogs::answerNextConfirmForTesting(true);
    tap("sosTile112");
    // The declined call launched nothing, so this is the third launch: one answered false, one
    // failed, one opened.
    ASSERT_TRUE(test::waitUntil([&] { return launched.size() == 3; }));
    test::runDeferredDeletes();
    EXPECT_EQ(bar(), QString());
}

TEST_F(BoatSosScreenTest, TheEightTilesStandInOrderAndTheReferencesOpenByRoute)
{
    open();
    const char* names[] = {"sosTileRequest", "sosTileMuster", "sosTileColregs", "sosTileMayday",
                           "sosTilePanPan",  "sosTile112",    "sosTileGps",     "sosTileVhf"};
    const char* titles[] = {"Request assistance", "Muster List", "ΔΚΑΣ / COLREGs", "MAYDAY", "PAN PAN", "112",
                            "GPS position",       "VHF Channels"};
    QList<SosActionTile*> tiles = screen->findChildren<SosActionTile*>();
    // Counting all tiles notices an extra one, which looking them up by name would miss.
    ASSERT_EQ(tiles.size(), 8);
    // Positions are compared with the first tile: those from index 2 on must lie lower, and those
    // with an odd index further right. The tile for 112, at index 5, must do both.
    for (int i = 0; i < 8; ++i) {
        auto* tile = screen->findChild<SosActionTile*>(QString::fromLatin1(names[i]));
        ASSERT_TRUE(tile) << names[i];
        EXPECT_EQ(tile->text(), QString::fromUtf8(titles[i]));
        // Two per row, in the order above.
        EXPECT_EQ(tile->geometry().top()
                      > screen->findChild<SosActionTile*>(QString::fromLatin1(names[0]))->geometry().top(),
                  i >= 2)
            << names[i];
        EXPECT_EQ(tile->geometry().left()
                      > screen->findChild<SosActionTile*>(QString::fromLatin1(names[0]))->geometry().left(),
                  i % 2 == 1)
            << names[i];
    }
    struct Case {
        const char* tile;
        const char* route;
        QVariant arguments;
    };
    // The muster list belongs to a boat and gets its id, its name and the language. The other two
    // are general references and get no arguments.
    const Case cases[] = {
        {"sosTileMuster", routes::kMusterList,
         BoatPageArguments{boatId, QStringLiteral("Thalassa"), QStringLiteral("en")}.toMap()},
        {"sosTileColregs", routes::kColregs, QVariant()},
        {"sosTileVhf", routes::kVhfChannels, QVariant()},
    };
    for (const Case& c : cases) {
        tap(c.tile);
        ASSERT_TRUE(test::waitUntil([&] { return pageOf(c.route) != nullptr; })) << c.route;
        EXPECT_EQ(pageOf(c.route)->property("arguments"), c.arguments) << c.route;
        // The page is taken off and deleted before the next tile, so the hub is on top again.
        RootNavigator::instance().pop();
        test::runDeferredDeletes();
    }
}

TEST_F(BoatSosScreenTest, TheRadioScriptTakesItsOwnFixAndCopiesTheScriptAsItReads)
{
    // The name carries outer blanks and a double inner one: the script trims the ends, keeps the
    // inner blanks and puts it in capitals.
    open(std::nullopt, QStringLiteral(" sea  breeze "));
    // The dialog is looked up afresh on each use, because the test closes one and opens another.
    // The helpers below need it to be open.
    const auto dialogShown = [] { return RootNavigator::instance().findChild<RadioScriptDialog*>(); };
    const auto label = [&](const char* name) { return dialogShown()->findChild<QLabel*>(QString::fromLatin1(name)); };
    // The button is disabled while a position is being fetched and enabled again when the attempt
    // ends, whether it failed or not, so the caller still has to check the labels.
    const auto locate = [&] {
        dialogShown()->findChild<QPushButton*>(QStringLiteral("radioScriptLocate"))->click();
        return test::waitUntil(
            [&] { return dialogShown()->findChild<QPushButton*>(QStringLiteral("radioScriptLocate"))->isEnabled(); });
    };
    tap("sosTileMayday");
    ASSERT_TRUE(test::waitUntil([&] { return dialogShown() != nullptr; }));
    EXPECT_EQ(label("radioScriptTitle")->text(), QStringLiteral("MAYDAY — VHF 16"));
    // Sections count from 0, so 1 to 3 are the second to fourth lines of the script.
    EXPECT_EQ(
        label("radioScriptText")->text().section(QLatin1Char('\n'), 1, 3),
        QStringLiteral(
            "THIS IS SEA  BREEZE, SEA  BREEZE, SEA  BREEZE.\nMAYDAY SEA  BREEZE.\nMY POSITION IS [STATE YOUR VERIFIED POSITION]."));

    geolocation.enabled = false;
    ASSERT_TRUE(locate());
    EXPECT_EQ(label("radioScriptError")->text(), QStringLiteral("GPS disabled"));
    geolocation.enabled = true;
    geolocation.permission = QStringLiteral("denied");
    geolocation.permissionAnswer = QStringLiteral("denied");
    ASSERT_TRUE(locate());
    EXPECT_EQ(label("radioScriptError")->text(), QStringLiteral("GPS permission denied"));
    // One request, from the second attempt; with the location switched off the permission was not
    // asked for.
    EXPECT_EQ(geolocation.permissionRequests, 1);

    // A fix six minutes old is kept but not read out.
    geolocation.permissionAnswer = QStringLiteral("whileInUse");
    // The permission is still denied at this point but will now be granted when asked. The age is
    // 360000 ms.
    geolocation.timestampMs = double(nowMs() - 6 * 60 * 1000);
    ASSERT_TRUE(locate());
    EXPECT_EQ(geolocation.lastTimeoutMs, 15000);
    EXPECT_TRUE(label("radioScriptError")->isHidden());
    // The accuracy of the old fix is shown, while the script keeps its placeholder.
    EXPECT_EQ(label("radioScriptAccuracy")->text(), QStringLiteral("Accuracy: 8 m"));
    EXPECT_TRUE(label("radioScriptText")->text().contains(QStringLiteral("[STATE YOUR VERIFIED POSITION]")));

    // At 5 minutes 59 seconds the fix is one second younger than the one just refused, and it is
    // read out even with an accuracy of 500 m.
    geolocation.timestampMs = double(nowMs() - 5 * 60 * 1000 - 59 * 1000);
    geolocation.accuracy = 500;
    ASSERT_TRUE(locate());
    const QString script = label("radioScriptText")->text();
    // Degrees and decimal minutes: 0.9 of a degree is 54 minutes and 0.6 is 36, from 37.9 north
    // and 23.6 east.
    EXPECT_TRUE(script.contains(QStringLiteral("MY POSITION IS 37° 54.000΄ NORTH, 23° 36.000΄ EAST.")))
        << script.toStdString();
    QApplication::clipboard()->clear();
    dialogShown()->findChild<QPushButton*>(QStringLiteral("radioScriptCopy"))->click();
    // What is copied is the text as shown, with the position filled in.
    EXPECT_EQ(QApplication::clipboard()->text(), script);
    EXPECT_EQ(bar(), QStringLiteral("Message copied"));
    dialogShown()->findChild<QPushButton*>(QStringLiteral("radioScriptClose"))->click();
    ASSERT_TRUE(test::waitUntil([&] {
        test::runDeferredDeletes();
        return dialogShown() == nullptr;
    }));

    // Every opening starts without a fix, in the language of that moment.
    LanguageController::instance().setLanguage(QStringLiteral("el"));
    // The other script is opened from its own tile, after a dialog that did have a fix.
    tap("sosTilePanPan");
    ASSERT_TRUE(test::waitUntil([&] { return dialogShown() != nullptr; }));
    EXPECT_EQ(label("radioScriptTitle")->text(), QStringLiteral("PAN PAN — VHF 16"));
    EXPECT_TRUE(label("radioScriptText")
                    ->text()
                    .contains(QStringLiteral("Η ΘΕΣΗ ΜΑΣ ΕΙΝΑΙ [ΑΝΑΦΕΡΕ ΤΗΝ ΕΠΙΒΕΒΑΙΩΜΕΝΗ ΘΕΣΗ].")));
    // The accuracy is hidden again, so the fix of the earlier dialog was not carried over.
    EXPECT_TRUE(label("radioScriptAccuracy")->isHidden());
    dialogShown()->findChild<QPushButton*>(QStringLiteral("radioScriptCopy"))->click();
    EXPECT_EQ(bar(), QStringLiteral("Το μήνυμα αντιγράφηκε"));
    dialogShown()->findChild<QPushButton*>(QStringLiteral("radioScriptClose"))->click();
    ASSERT_TRUE(test::waitUntil([&] {
        test::runDeferredDeletes();
        return dialogShown() == nullptr;
    }));
}

TEST_F(BoatSosScreenTest, TheHubAndItsDialogsFollowTheLanguageAndAThemeSwitchWhileOpen)
{
    // The fix must be recent, or the pictures with a position would show the placeholder instead.
    geolocation.timestampMs = double(nowMs());
    const auto closeDialogs = [] {
        // Finishes the overlays from the top down until none is left on the page, then has them
        // deleted so that later searches do not find them.
        while (ModalOverlay* overlay = ModalOverlay::topmost(RootNavigator::instance().currentPage()))
            overlay->finish({});
        test::runDeferredDeletes();
    };
    const auto shoot = [](const QString& name) {
        // Widgets waiting for deletion would otherwise still appear in the picture.
        test::runDeferredDeletes();
        test::saveThemeShot(&RootNavigator::instance(), name);
    };
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("el")}) {
        SCOPED_TRACE(language.toStdString());
        // Language and theme are set before the hub opens, because each round starts from a light
        // page and the round before ended in the dark theme.
        LanguageController::instance().setLanguage(language);
        test::switchTheme(ThemeMode::Light);
        open();
        shoot(QStringLiteral("sos_hub_%1_light").arg(language));
        test::switchTheme(ThemeMode::Dark);
        test::runDeferredDeletes();
        // The list names the light colours still to be seen, so an empty one means that the open
        // page followed the switch completely.
        EXPECT_EQ(test::lightColoursShown(RootNavigator::instance().currentPage()), QStringList());
        shoot(QStringLiteral("sos_hub_%1_dark").arg(language));

        for (const bool mayday : {true, false}) {
            const QString kind = mayday ? QStringLiteral("mayday") : QStringLiteral("panpan");
            // Each dialog is opened in the light theme and switched while it is up, since one
            // opened in the dark would not show whether it can follow.
            test::switchTheme(ThemeMode::Light);
            tap(mayday ? "sosTileMayday" : "sosTilePanPan");
            ASSERT_TRUE(
                test::waitUntil([] { return RootNavigator::instance().findChild<RadioScriptDialog*>() != nullptr; }));
            shoot(QStringLiteral("sos_%1_%2_light").arg(kind, language));
            // The theme changes while the dialog is open.
            test::switchTheme(ThemeMode::Dark);
            EXPECT_EQ(test::lightColoursShown(RootNavigator::instance().currentPage()), QStringList());
            shoot(QStringLiteral("sos_%1_%2_dark").arg(kind, language));
            auto* locate = RootNavigator::instance().findChild<QPushButton*>(QStringLiteral("radioScriptLocate"));
            locate->click();
            // The button comes back when the position is there, so the next pictures show the
            // script with it filled in.
            ASSERT_TRUE(test::waitUntil([&] { return locate->isEnabled(); }));
            shoot(QStringLiteral("sos_%1_%2_dark_position").arg(kind, language));
            test::switchTheme(ThemeMode::Light);
            shoot(QStringLiteral("sos_%1_%2_light_position").arg(kind, language));
            closeDialogs();
        }

        // Built directly with a fixed position, so that no account, workspace or server call is
        // needed for the picture.
        auto* request = new SosRequestDialog(language, PositionFix{37.9, 23.6, 8, {}}, QStringLiteral("Taking water"),
                                             QString());
        ModalOverlay::present(screen, request);
        // The loop above left the light theme on, so there is no switch before this picture.
        shoot(QStringLiteral("sos_request_%1_light").arg(language));
        test::switchTheme(ThemeMode::Dark);
        EXPECT_EQ(test::lightColoursShown(RootNavigator::instance().currentPage()), QStringList());
        shoot(QStringLiteral("sos_request_%1_dark").arg(language));
        closeDialogs();
        // The GPS dialog is opened in the dark theme the request left behind and is photographed
        // in that one alone.
        tap("sosTileGps");
        ASSERT_TRUE(
            test::waitUntil([] { return RootNavigator::instance().findChild<SosGpsPositionDialog*>() != nullptr; }));
        shoot(QStringLiteral("sos_gps_%1_dark").arg(language));
        closeDialogs();
        // The hub is taken off before the next language, so searches in the next round meet just
        // the new one.
        RootNavigator::instance().pop();
        test::runDeferredDeletes();
    }
}
