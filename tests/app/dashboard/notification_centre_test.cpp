/*
 * Opens the notification centre as a user would and checks its tiles, cards and buttons against
 * what the test server holds and how often it was called. A test signs in, prepares data or a
 * fault, opens the centre and waits until the three tile counts have the expected values, which
 * also means that loading has ended. It then clicks a tile to show its section and looks at the
 * widgets there. Faults must be set before the action whose request they are to hit, and call
 * counts are compared with a value taken just before.
 */
#include "app/account/current_user.h"
#include "app/core/app_foreground.h"
#include "app/crew/crew_access_service.h"
#include "app/dashboard/inbox_category_tile.h"
#include "app/dashboard/notification_inbox.h"
#include "app/dashboard/notification_settings_screen.h"
#include "app/safety/marivo_alerts.h"
#include "app/safety/marivo_chat_service.h"
#include "app/safety/marivo_position.h"
#include "app/ui/dialogs.h"
#include "app/ui/list_tile.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/transient_bar.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/core/fake_tone_player.h"
#include "tests/app/dashboard/fake_url_launcher.h"
#include "tests/app/safety/fake_geolocation.h"
#include "tests/support/community_seed.h"
#include "tests/support/qt_printers.h"
#include "tests/support/screen_test.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>

using namespace pelorin;

namespace {

// The centre opened over a plain home page, against pelorin-cloud, with the URL launcher and
// the position fix faked.
class NotificationCentreTest : public test::ScreenTest<test::CloudFixture> {
protected:
    // The fake URL launcher is not installed here, because signing in needs the browser's. A test
    // that opens links installs it after signIn().
    void SetUp() override
    {
        ScreenTest::SetUp();
        AppForeground::instance().setForeground(true);
        geolocation.install(channels());
        auto& navigator = RootNavigator::instance();
        navigator.resize(900, 1000);
        navigator.registerRoute(QLatin1String(routes::kNotificationSettings), &NotificationSettingsScreen::fromRoute);
        auto* home = new QWidget;
        home->setObjectName(QStringLiteral("home"));
        navigator.setRoot(home);
        navigator.show();
    }

    // Returns at once, while the lists may still be loading, so callers wait on the counts. The
    // false selects the centre, where true would open the settings mode.
    static NotificationSettingsScreen* openCentre(const QString& language = QStringLiteral("en"))
    {
        auto* screen = new NotificationSettingsScreen(false, language);
        RootNavigator::instance().push(screen);
        return screen;
    }

    // The widgets of that name the screen shows now, in the order they were made.
    template <typename T> static QList<T*> shown(QWidget* root, const QString& name)
    {
        // Handles waiting events first, so that a rebuild or a change of visibility has taken
        // place. isVisibleTo() then judges a widget relative to the root, which leaves out the
        // contents of a collapsed section.
        QCoreApplication::processEvents();
        QList<T*> out;
        for (T* widget : root->findChildren<T*>(name))
            if (widget->isVisibleTo(root))
                out << widget;
        return out;
    }
    static QStringList shownTexts(QWidget* root, const QString& name)
    {
        QStringList texts;
        for (QLabel* label : shown<QLabel>(root, name))
            texts << label->text();
        return texts;
    }
    // Gives null for an unknown name. counts() reads through the result, so its three tiles must
    // exist on the screen passed in.
    static InboxCategoryTile* tile(QWidget* screen, const char* name)
    {
        return screen->findChild<InboxCategoryTile*>(QString::fromLatin1(name));
    }
    // Compares the three tiles together, in the order assistance, listings, crew. A tile that is
    // still loading shows an ellipsis, so waiting for numbers here also waits for the three lists.
    static bool counts(QWidget* screen, const char* assistance, const char* listings, const char* crew)
    {
        return tile(screen, "assistanceTile")->count() == QString::fromUtf8(assistance)
            && tile(screen, "listingsTile")->count() == QString::fromUtf8(listings)
            && tile(screen, "crewTile")->count() == QString::fromUtf8(crew);
    }

    // Runs one crew function to its end. An error is recorded as a test failure with its text, and
    // the caller then gets an empty object, so reading a field from it yields an empty value.
    static JsonValue crewResult(const QString& op, JsonValue arguments = JsonValue::object())
    {
        auto probe = test::startTask(CrewAccessService::instance().call(op, std::move(arguments)));
        EXPECT_TRUE(test::waitUntil([&] { return probe->done; }));
        EXPECT_FALSE(probe->error) << test::errorTextOf(probe->error).toStdString();
        return probe->value.value_or(JsonValue::object());
    }
    // The request id also makes the name, so "shared" gives "Boat shared", the text the invitation
    // card is checked for.
    static QString createBoat(const QString& requestId)
    {
        JsonValue arguments = JsonValue::object();
        arguments.insert(QStringLiteral("requestId"), requestId);
        arguments.insert(QStringLiteral("name"), QStringLiteral("Boat ") + requestId);
        return crewResult(QStringLiteral("createBoat"), arguments).value(QStringLiteral("id")).toString();
    }
    // Counts from the start of the server's log, so tests compare with an earlier reading. The
    // slash and the blank around the name keep out a function whose name merely begins or ends
    // with the same letters.
    int functionCalls(const char* function) const
    {
        int count = 0;
        for (const QString& line : server().requestLog())
            count += line.contains(QLatin1Char('/') + QLatin1String(function) + QLatin1Char(' '));
        return count;
    }
    cloud::FaultTarget functionTarget(const char* function) const
    {
        return {server().functionsHost().toStdString(), std::string("/") + function};
    }
    // Writes straight into the server's table, so a test can choose the kind, the read flag and
    // the creation time, which decides the place in the list. Refreshing is up to the test, as the
    // open centre learns nothing of the row.
    void seedEvent(const QString& id, const QString& recipient, const QString& type, const QString& title, bool read,
                   qint64 createdMs)
    {
        // The event refers to post p1, so that post has to be there first. Repeated calls within a
        // test reuse it.
        test::seedPublishedCommunityPost(server(), QStringLiteral("p1"));
        server().service().store().withDatabase([&](Database& db) {
            db.execute(QStringLiteral(
                           "INSERT INTO community_events (id, recipient_uid, type, post_id, post_title, interest_uid,"
                           " read, created_ms) VALUES (?, ?, ?, 'p1', ?, NULL, ?, ?)"),
                       {id, recipient, type, title, qint64(read), createdMs});
        });
    }
    // Uses the test's clock and not the computer's, so that times given to the server agree with
    // its own.
    qint64 nowMs() { return time().nowUtc().toMSecsSinceEpoch(); }

    test::FakeUrlLauncher launcher;
    test::FakeGeolocation geolocation;
    test::FakeTonePlayer tones;
};

// A null phone leaves the key out, whereas a null latitude or longitude would be sent as null.
JsonValue centreTestIncident(const char* id, const char* status, qint64 sentAt, qint64 expiresAt, JsonValue latitude,
                             JsonValue longitude, JsonValue phone)
{
    JsonValue incident = JsonValue::object();
    incident.insert(QStringLiteral("id"), QString::fromLatin1(id));
    incident.insert(QStringLiteral("status"), QString::fromLatin1(status));
    incident.insert(QStringLiteral("boatName"), QStringLiteral("Boat ") + QString::fromLatin1(id));
    incident.insert(QStringLiteral("details"), QStringLiteral("<b>Taking water</b>"));
    incident.insert(QStringLiteral("latitude"), std::move(latitude));
    incident.insert(QStringLiteral("longitude"), std::move(longitude));
    if (!phone.isNull())
        incident.insert(QStringLiteral("contactPhone"), std::move(phone));
    incident.insert(QStringLiteral("sentAt"), sentAt);
    incident.insert(QStringLiteral("expiresAt"), expiresAt);
    return incident;
}

} // namespace

TEST_F(NotificationCentreTest, IncidentCardsOfferOnlySafeLinks)
{
    signIn(QStringLiteral("receiver@example.com"));
    // In place of the browser's launcher, which the sign-in needed.
    launcher.install(channels());
    // The prepared answer below replaces one marivoChat call, so the user gets one workspace.
    createBoat(QStringLiteral("b"));
    // One hour ahead, 3,600,000 ms on the test clock, so none of the incidents has expired when
    // the centre reads them.
    const qint64 later = nowMs() + 3'600'000;
    // The sending times fall from 5 to 2 in the order of the list, so the newest first and the
    // server's own order are the same here, and cards can be checked by index.
    JsonValue incidents = JsonValue::array();
    incidents.append(centreTestIncident("edge", "active", 5, later, 90, -180, "69 1234 5678"));
    incidents.append(centreTestIncident("pole", "closed", 4, later, 91.0, 23.6, "12345"));
    incidents.append(centreTestIncident("text", "closed", 3, later, 37.9, "23.6", JsonValue()));
    incidents.append(centreTestIncident("map", "closed", 2, later, 37.9421, 23.6465, JsonValue()));
    JsonValue result = JsonValue::object();
    result.insert(QStringLiteral("incidents"), incidents);
    // The incidents are wrapped in a "result" object, the envelope in which a function returns its
    // value.
    server().service().faults().answerNext(functionTarget("marivoChat"), 200,
                                           QByteArray("{\"result\":" + result.serialize() + "}").toStdString());

    auto* screen = openCentre();
    ASSERT_TRUE(test::waitUntil([&] { return counts(screen, "4", "0", "0"); }));
    QTest::mouseClick(tile(screen, "assistanceTile"), Qt::LeftButton);
    // The cards can be found only after the click, because shown() skips a section that is closed.
    const QList<QFrame*> cards = shown<QFrame>(screen, QStringLiteral("marivoIncident"));
    ASSERT_EQ(cards.size(), 4);

    // One row for each card in order. The active incident is the urgent one; latitude 91 and a
    // longitude sent as text give no position, and 12345 gives no phone.
    const struct {
        const char* boat;
        bool urgent;
        const char* position; // "" for none
        const char* phone;
    } expected[] = {
        {"Boat edge", true, "GPS: 90.000000, -180.000000", "+306912345678"},
        {"Boat pole", false, "", ""},
        {"Boat text", false, "", ""},
        {"Boat map", false, "GPS: 37.942100, 23.646500", ""},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].boat);
        QFrame* card = cards[i];
        EXPECT_EQ(shownTexts(card, QStringLiteral("marivoBoatName")),
                  QStringList{QString::fromLatin1(expected[i].boat)});
        EXPECT_EQ(shownTexts(card, QStringLiteral("marivoDetails")),
                  QStringList{QStringLiteral("<b>Taking water</b>")});
        // A QLabel left to detect the format itself would take the tags for rich text and hide
        // them. Plain text shows the sender's characters as they are.
        EXPECT_EQ(shown<QLabel>(card, QStringLiteral("marivoDetails")).front()->textFormat(), Qt::PlainText);
        EXPECT_EQ(card->property("urgent").toBool(), expected[i].urgent);
        EXPECT_EQ(shownTexts(card, QStringLiteral("marivoUrgentLine")).size(), expected[i].urgent ? 1 : 0);
        EXPECT_EQ(shown<QPushButton>(card, QStringLiteral("marivoAcknowledgeButton")).size(),
                  expected[i].urgent ? 1 : 0);
        const QString position = QString::fromLatin1(expected[i].position);
        EXPECT_EQ(shownTexts(card, QStringLiteral("marivoPosition")),
                  position.isEmpty() ? QStringList() : QStringList{position});
        // The map button follows the position line: a card without a usable position has neither.
        // The call button below follows the phone in the same way.
        EXPECT_EQ(shown<QPushButton>(card, QStringLiteral("marivoMapButton")).size(), position.isEmpty() ? 0 : 1);
        const QString phone = QString::fromLatin1(expected[i].phone);
        EXPECT_EQ(shownTexts(card, QStringLiteral("marivoPhone")),
                  phone.isEmpty() ? QStringList() : QStringList{phone});
        EXPECT_EQ(shown<QPushButton>(card, QStringLiteral("marivoCallButton")).size(), phone.isEmpty() ? 0 : 1);
    }

    // The first card has the phone and the last one the position without a phone. The order of the
    // clicks is the order of the launched links checked below.
    QTest::mouseClick(shown<QPushButton>(cards[0], QStringLiteral("marivoCallButton")).front(), Qt::LeftButton);
    QTest::mouseClick(shown<QPushButton>(cards[3], QStringLiteral("marivoMapButton")).front(), Qt::LeftButton);
    // The launches go through a channel and end later, so both are awaited before they are read.
    ASSERT_TRUE(test::waitUntil([&] { return launcher.launched.size() == 2; }));
    EXPECT_EQ(launcher.launched[0], QStringLiteral("tel:+306912345678"));
    // Scheme, path and query are compared, and the host is not.
    const QUrl map(launcher.launched[1]);
    EXPECT_EQ(map.scheme(), QStringLiteral("https"));
    EXPECT_EQ(map.path() + QLatin1Char('?') + map.query(QUrl::FullyEncoded),
              QStringLiteral("/maps/search/?api=1&query=37.9421,23.6465"));
    // A launch that succeeds leaves no message, so a text seen after the next step comes from the
    // failure.
    EXPECT_EQ(TransientBar::visibleText(screen), QString());

    // From here on the fake refuses to open links. The two buttons must report their own failure,
    // the second message taking the place of the first.
    launcher.opens = false;
    QTest::mouseClick(shown<QPushButton>(cards[0], QStringLiteral("marivoCallButton")).front(), Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil(
        [&] { return TransientBar::visibleText(screen) == QStringLiteral("Could not open the dialer."); }));
    QTest::mouseClick(shown<QPushButton>(cards[3], QStringLiteral("marivoMapButton")).front(), Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil(
        [&] { return TransientBar::visibleText(screen) == QStringLiteral("Could not open Google Maps."); }));
}

TEST_F(NotificationCentreTest, APartialFailureWithoutIncidentsIsTold)
{
    signIn(QStringLiteral("receiver@example.com"));
    createBoat(QStringLiteral("b"));
    // Set before the centre opens, since opening it starts the read that is to fail.
    server().service().faults().failNext(functionTarget("marivoChat"), 500);
    auto* screen = openCentre();
    ASSERT_TRUE(test::waitUntil([&] { return counts(screen, "0+", "0", "0"); }));
    QTest::mouseClick(tile(screen, "assistanceTile"), Qt::LeftButton);
    EXPECT_EQ(shownTexts(screen, QStringLiteral("marivoPartialFailure")),
              QStringList{"Some Marivo requests could not be loaded."});
    // With a failed read it is unknown whether there are requests, so the text that says there are
    // none must not appear beside the failure.
    EXPECT_TRUE(shownTexts(screen, QStringLiteral("marivoNoRequests")).isEmpty());
}

TEST_F(NotificationCentreTest, AnUrgentRequestIsAcknowledgedOnceAndStopsTheAlarm)
{
    // Two vessels 2 nm apart with fresh fixes; the receiver opted in.
    signIn(QStringLiteral("sender@example.com"));
    const QString senderBoat = createBoat(QStringLiteral("a"));
    // The fix must be fresh by the test clock, or the server would not store the position it is
    // shared with.
    geolocation.timestampMs = double(nowMs());
    auto senderFix = test::startTask(readMarivoPosition(false));
    ASSERT_TRUE(test::waitUntil([&] { return senderFix->done; }));
    auto shared = test::startTask(shareMarivoPosition(senderBoat, *senderFix->value));
    ASSERT_TRUE(test::waitUntil([&] { return shared->done; }));

    signIn(QStringLiteral("receiver@example.com"));
    const QString receiverBoat = createBoat(QStringLiteral("b"));
    auto optIn = test::startTask(MarivoChatService::instance().setMySosAlertPreference(receiverBoat, true));
    ASSERT_TRUE(test::waitUntil([&] { return optIn->done; }));
    // A minute of latitude is about one nautical mile, so 2.0 / 60 degrees moves the receiver some
    // 2 nm north of the sender.
    geolocation.latitude += 2.0 / 60;
    auto receiverFix = test::startTask(readMarivoPosition(false));
    ASSERT_TRUE(test::waitUntil([&] { return receiverFix->done; }));
    auto receiverShared = test::startTask(shareMarivoPosition(receiverBoat, *receiverFix->value));
    ASSERT_TRUE(test::waitUntil([&] { return receiverShared->done; }));

    // The fixture has one current user, so the test signs in again whenever it changes sides.
    signIn(QStringLiteral("sender@example.com"));
    auto& chat = MarivoChatService::instance();
    // A request goes out in two steps: the draft returns the incident's id, and the dispatch sends
    // that incident.
    auto draft = test::startTask(chat.createSosDraft(senderBoat, QStringLiteral("+306912345678"),
                                                     QStringLiteral("Taking water"), chat.createRequestId()));
    ASSERT_TRUE(test::waitUntil([&] { return draft->done; }));
    ASSERT_FALSE(draft->error) << test::errorTextOf(draft->error).toStdString();
    auto sent = test::startTask(
        chat.dispatchMySos(senderBoat, draft->value->value(QStringLiteral("incidentId")).toString()));
    ASSERT_TRUE(test::waitUntil([&] { return sent->done; }));
    ASSERT_FALSE(sent->error) << test::errorTextOf(sent->error).toStdString();

    signIn(QStringLiteral("receiver@example.com"));
    // As the root does when the program starts; the centre then reads the inbox once more.
    int loads = 0;
    // The context object of the connection. It is declared after loads and so destroyed before it,
    // which ends the connection while the counter still exists.
    QObject loadWatch;
    QObject::connect(&MarivoAlerts::instance(), &MarivoAlerts::loadEnded, &loadWatch, [&loads] { ++loads; });
    const int inboxReadsBefore = functionCalls("marivoChat");
    MarivoAlerts::instance().start();
    auto* screen = openCentre();
    // Waits for both loads and both of their requests. One still under way would add to the call
    // count taken further down.
    ASSERT_TRUE(test::waitUntil([&] { return loads == 2 && functionCalls("marivoChat") == inboxReadsBefore + 2; }));
    ASSERT_TRUE(counts(screen, "1", "0", "0"));
    EXPECT_TRUE(MarivoAlerts::instance().isAlarmSounding());
    EXPECT_EQ(tile(screen, "assistanceTile")->text(), QStringLiteral("Marivo"));
    QTest::mouseClick(tile(screen, "assistanceTile"), Qt::LeftButton);
    // value(0) gives null for an empty list, where an index would be out of range, so the
    // assertion below can report it.
    QFrame* card = shown<QFrame>(screen, QStringLiteral("marivoIncident")).value(0);
    ASSERT_TRUE(card);
    EXPECT_EQ(shownTexts(card, QStringLiteral("marivoUrgentLine")), QStringList{"URGENT · Vessel requesting help"});

    // The answer is held so that the second press comes while the first is under way.
    const int callsBefore = functionCalls("marivoChat");
    server().service().faults().delayNext(functionTarget("marivoChat"), std::chrono::seconds(20));
    QPushButton* acknowledge = shown<QPushButton>(card, QStringLiteral("marivoAcknowledgeButton")).front();
    QTest::mouseClick(acknowledge, Qt::LeftButton);
    // A held request proves that the first press has reached the server before the second is made.
    ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() == 1; }));
    QTest::mouseClick(acknowledge, Qt::LeftButton);
    // Searched for again, because the card may have been rebuilt when the first press changed its
    // state. The button now shown must be disabled, and a press on it must send nothing.
    QPushButton* shownAgain = shown<QPushButton>(screen, QStringLiteral("marivoAcknowledgeButton")).value(0);
    ASSERT_TRUE(shownAgain);
    EXPECT_FALSE(shownAgain->isEnabled());
    QTest::mouseClick(shownAgain, Qt::LeftButton);
    server().service().faults().releaseHeld();
    ASSERT_TRUE(test::waitUntil(
        [&] { return shown<QPushButton>(screen, QStringLiteral("marivoAcknowledgeButton")).isEmpty(); }));
    EXPECT_TRUE(test::waitUntil([&] { return functionCalls("marivoChat") == callsBefore + 1; }));
    // One more round of events gives a surplus request the chance to show up before the exact
    // count is checked again.
    QCoreApplication::processEvents();
    EXPECT_EQ(functionCalls("marivoChat"), callsBefore + 1);
    // The acknowledged incident stays in the list. It loses its urgent line and button, and the
    // alarm stops with it.
    const QList<QFrame*> after = shown<QFrame>(screen, QStringLiteral("marivoIncident"));
    ASSERT_EQ(after.size(), 1);
    EXPECT_FALSE(after.front()->property("urgent").toBool());
    EXPECT_TRUE(shownTexts(after.front(), QStringLiteral("marivoUrgentLine")).isEmpty());
    EXPECT_FALSE(MarivoAlerts::instance().isAlarmSounding());
}

TEST_F(NotificationCentreTest, AcceptingAnInvitationJoinsTheWorkspace)
{
    signIn(QStringLiteral("owner@example.com"));
    const QString boatId = createBoat(QStringLiteral("shared"));
    JsonValue invite = JsonValue::object();
    invite.insert(QStringLiteral("boatId"), boatId);
    // The invitation is addressed by email, so the second user must sign in with exactly this
    // address to see it.
    invite.insert(QStringLiteral("email"), QStringLiteral("deckhand@example.com"));
    invite.insert(QStringLiteral("role"), QStringLiteral("crew"));
    invite.insert(QStringLiteral("crewTitle"), QStringLiteral("deckhand"));
    crewResult(QStringLiteral("invite"), invite);

    signIn(QStringLiteral("deckhand@example.com"));
    auto* screen = openCentre();
    ASSERT_TRUE(test::waitUntil([&] { return counts(screen, "0", "0", "1"); }));
    QTest::mouseClick(tile(screen, "crewTile"), Qt::LeftButton);
    const QList<QFrame*> invites = shown<QFrame>(screen, QStringLiteral("crewInvite"));
    ASSERT_EQ(invites.size(), 1);
    QStringList lines;
    // A null name matches labels of any name, so this collects every visible text of the card in
    // the order the labels were made.
    for (QLabel* label : shown<QLabel>(invites.front(), QString()))
        lines << label->text();
    EXPECT_EQ(lines, (QStringList{"Boat shared", "owner@example.com · crew"}));
    // Counts all crew calls made so far, including those made by the test itself, so it is read
    // right before the click.
    const int responseLoads = functionCalls("crewAccess");

    QTest::mouseClick(shown<QPushButton>(invites.front(), QStringLiteral("crewInviteAccept")).front(), Qt::LeftButton);
    EXPECT_TRUE(
        test::waitUntil([&] { return TransientBar::visibleText(screen) == QStringLiteral("Invitation accepted"); }));
    ASSERT_TRUE(test::waitUntil([&] { return counts(screen, "0", "0", "0"); }));
    // The answer and one new invitation list: the responses are not asked for again.
    EXPECT_TRUE(test::waitUntil([&] { return functionCalls("crewAccess") == responseLoads + 2; }));
    // Lets a late third call arrive, since the wait above would have ended as soon as the second
    // one did.
    QCoreApplication::processEvents();
    EXPECT_EQ(functionCalls("crewAccess"), responseLoads + 2);
    EXPECT_EQ(shown<QFrame>(screen, QStringLiteral("crewInvitesEmpty")).size(), 1);

    // The result is checked from both sides: the new member now lists the vessel, and the owner
    // finds the accepted answer. These calls add to the crew count, so they come after it was
    // checked.
    const std::vector<JsonValue> boats = crewResult(QStringLiteral("listBoats")).value(QStringLiteral("boats")).items();
    ASSERT_EQ(boats.size(), 1u);
    EXPECT_EQ(boats.front().value(QStringLiteral("id")).toString(), boatId);
    signIn(QStringLiteral("owner@example.com"));
    const std::vector<JsonValue> responses
        = crewResult(QStringLiteral("listInviteResponses")).value(QStringLiteral("responses")).items();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses.front().value(QStringLiteral("status")).toString(), QStringLiteral("accepted"));
}

TEST_F(NotificationCentreTest, ListingsKeepTheServersOrderAndTheirOwnTexts)
{
    const QString ann = signIn(QStringLiteral("ann@example.com")).user->uid;
    seedEvent(QStringLiteral("listing"), ann, QStringLiteral("newListing"), QStringLiteral("<b>Skipper</b> wanted"),
              false, 5);
    // A message is not a listing kind, so of the three events seeded here two are counted and
    // shown.
    seedEvent(QStringLiteral("message"), ann, QStringLiteral("message"), QStringLiteral("Hello"), false, 4);
    // A title of blanks, already read: the tile must fall back to the Greek text that opens the
    // interested members and must not be marked unread.
    seedEvent(QStringLiteral("interest"), ann, QStringLiteral("interest"), QStringLiteral("  "), true, 3);

    auto* screen = openCentre(QStringLiteral("el"));
    ASSERT_TRUE(test::waitUntil([&] { return counts(screen, "0", "2", "0"); }));
    // Loading fills the count but opens nothing; the section appears with the click.
    EXPECT_TRUE(shown<QWidget>(screen, QStringLiteral("listingsSection")).isEmpty());
    QTest::mouseClick(tile(screen, "listingsTile"), Qt::LeftButton);
    const QList<ListTile*> tiles = shown<ListTile>(screen, QStringLiteral("listingTile"));
    // The creation times 5 and 3 put the new listing before the interest.
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_EQ(tiles[0]->title(), QStringLiteral("Νέα δημοσίευση"));
    EXPECT_EQ(tiles[0]->subtitle(), QStringLiteral("<b>Skipper</b> wanted"));
    EXPECT_TRUE(tiles[0]->property("unread").toBool());
    EXPECT_EQ(tiles[1]->title(), QStringLiteral("Νέο ενδιαφέρον για αγγελία"));
    EXPECT_EQ(tiles[1]->subtitle(), QStringLiteral("Άνοιγμα ενδιαφερομένων"));
    EXPECT_FALSE(tiles[1]->property("unread").toBool());

    // A second tap hides the section; another tile switches to its own.
    QTest::mouseClick(tile(screen, "listingsTile"), Qt::LeftButton);
    EXPECT_TRUE(shown<QWidget>(screen, QStringLiteral("listingsSection")).isEmpty());
    QTest::mouseClick(tile(screen, "listingsTile"), Qt::LeftButton);
    // The listings were just opened again, so this shows that opening the crew section closes
    // them.
    QTest::mouseClick(tile(screen, "crewTile"), Qt::LeftButton);
    EXPECT_TRUE(shown<QWidget>(screen, QStringLiteral("listingsSection")).isEmpty());
    EXPECT_EQ(shown<QWidget>(screen, QStringLiteral("crewSections")).size(), 1);

    // The refresh reads every list again.
    seedEvent(QStringLiteral("job"), ann, QStringLiteral("newJob"), QStringLiteral("Cook"), false, 6);
    QTest::mouseClick(screen->findChild<QToolButton*>(QStringLiteral("refreshButton")), Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil([&] { return counts(screen, "0", "3", "0"); }));
}

TEST_F(NotificationCentreTest, AListingThatCannotBeMarkedReadIsSaidUnavailableAndTheListReloads)
{
    const QString ann = signIn(QStringLiteral("ann@example.com")).user->uid;
    // The later creation time, 5 against 4, makes the job the first tile and the interest the
    // second.
    seedEvent(QStringLiteral("job"), ann, QStringLiteral("newJob"), QStringLiteral("Cook"), false, 5);
    seedEvent(QStringLiteral("interest"), ann, QStringLiteral("interest"), QStringLiteral("Mine"), false, 4);
    auto* screen = openCentre();
    ASSERT_TRUE(test::waitUntil([&] { return counts(screen, "0", "2", "0"); }));
    QTest::mouseClick(tile(screen, "listingsTile"), Qt::LeftButton);
    const QList<ListTile*> tiles = shown<ListTile>(screen, QStringLiteral("listingTile"));
    ASSERT_EQ(tiles.size(), 2);
    // The interest opens the post's interested members.
    EXPECT_EQ(tiles[1]->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(tiles[0]->cursor().shape(), Qt::PointingHandCursor);

    const int listings = functionCalls("marineCommunity");
    // Set once the list has loaded, so the fault falls on the request the tap makes to mark the
    // listing as read.
    server().service().faults().failNext(functionTarget("marineCommunity"), 503);
    tiles[0]->click();
    // This message is looked for on the navigator, whereas the centre's launcher and invitation
    // messages are looked for on the screen.
    ASSERT_TRUE(test::waitUntil([] {
        return TransientBar::visibleText(&RootNavigator::instance()) == QStringLiteral("The listing is unavailable.");
    }));
    // The failed mark, then the list read again; the board never opened.
    EXPECT_TRUE(test::waitUntil([&] { return functionCalls("marineCommunity") == listings + 2; }));
    // The tap must not leave the centre when the mark fails, so the page on top is still this
    // screen.
    EXPECT_EQ(RootNavigator::instance().currentPage(), screen);
}

TEST_F(NotificationCentreTest, FailedListsShowWhereTheyBelong)
{
    signIn(QStringLiteral("ann@example.com"));
    server().service().faults().failNext(functionTarget("marineCommunity"), 500);
    auto* screen = openCentre();
    // Waits for the failed tile alone. The other two lists load on their own and are checked at
    // the end.
    ASSERT_TRUE(test::waitUntil([&] { return tile(screen, "listingsTile")->count() == QStringLiteral("!"); }));
    QTest::mouseClick(tile(screen, "listingsTile"), Qt::LeftButton);
    EXPECT_EQ(shownTexts(screen, QStringLiteral("listingsFailed")), QStringList{"Could not load notifications."});
    // A failed list does not spoil the others: they end with a plain 0 while the listings keep
    // their mark.
    ASSERT_TRUE(test::waitUntil([&] { return counts(screen, "0", "!", "0"); }));
}

TEST_F(NotificationCentreTest, SignedOutEveryListIsEmpty)
{
    auto* screen = openCentre();
    // Without a user the lists must end as empty and not stay at the ellipsis.
    EXPECT_TRUE(test::waitUntil([&] { return counts(screen, "0", "0", "0"); }));
    // The zeros come without asking the server, so neither function may appear in its log.
    EXPECT_EQ(functionCalls("marineCommunity") + functionCalls("crewAccess"), 0);
    EXPECT_EQ(screen->findChild<QToolButton*>(QStringLiteral("refreshButton"))->toolTip(), QStringLiteral("Refresh"));
    QTest::mouseClick(tile(screen, "crewTile"), Qt::LeftButton);
    EXPECT_EQ(shown<QFrame>(screen, QStringLiteral("crewInvitesEmpty")).size(), 1);
    EXPECT_TRUE(shown<QFrame>(screen, QStringLiteral("crewResponse")).isEmpty());
}

TEST_F(NotificationCentreTest, TheSettingsModeLoadsNoInbox)
{
    signIn(QStringLiteral("ann@example.com"));
    // The true selects the settings mode, which has a settings body but neither an inbox nor a
    // refresh button.
    auto* settings = new NotificationSettingsScreen(true, QStringLiteral("el"));
    RootNavigator::instance().push(settings);
    QCoreApplication::processEvents();
    EXPECT_FALSE(settings->inbox());
    EXPECT_TRUE(settings->settingsBody());
    EXPECT_FALSE(settings->findChild<QToolButton*>(QStringLiteral("refreshButton")));
    // No inbox list; the crew function is asked once, for the reception switches' workspaces.
    EXPECT_EQ(functionCalls("marineCommunity"), 0);
    // At most one, because the test handles events once and does not wait, so the request may not
    // have reached the server yet.
    EXPECT_LE(functionCalls("crewAccess"), 1);
}
