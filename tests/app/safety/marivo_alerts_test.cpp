/*
 * Drives the process-wide MarivoAlerts object through loads, alarms, sign-outs and refusals
 * against a test server, with a clock the tests move by hand and fakes for the tone player and the
 * geolocation plugin. Each test signs in or sets up an account, puts incidents on the server or
 * into a canned answer, then reads back the published list, the tones played and the server's
 * request log. Loads end asynchronously, so a test notes a counter first, triggers the work, and
 * waits for the counter to move. MarivoAlerts, AppForeground, CurrentUser and Preferences are
 * singletons, so the order of sign-in, start and foreground changes matters throughout.
 */
#include "app/account/cloud_authentication.h"
#include "app/account/current_user.h"
#include "app/core/app_foreground.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/crew/crew_access_service.h"
#include "app/safety/marivo_alerts.h"
#include "app/safety/marivo_chat_service.h"
#include "app/safety/marivo_position.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/core/fake_tone_player.h"
#include "tests/app/safety/fake_geolocation.h"
#include "tests/support/qt_printers.h"

using namespace pelorin;

namespace {

// Joins the cloud fixture with the fakes and a count of ended loads. The helpers turn coroutines
// into blocking calls, so a test body reads as a plain sequence of steps.
class MarivoAlertsTest : public test::CloudFixture {
protected:
    // The foreground state belongs to a singleton, so it is set here instead of relying on
    // whatever it held before. The geolocation handler has to be in place before a test asks for a
    // fix.
    void SetUp() override
    {
        CloudFixture::SetUp();
        AppForeground::instance().setForeground(true);
        geolocation.install(channels());
        QObject::connect(&MarivoAlerts::instance(), &MarivoAlerts::loadEnded, &MarivoAlerts::instance(),
                         [this] { ++loads; });
    }

    // Runs a coroutine to its end and hands back its result. Without an error pointer, a failure
    // of the task fails the test; with one, the error text goes to the caller, who expects a
    // refusal. A caller that goes on to dereference the result needs it to hold a value.
    template <typename T> static std::optional<T> finish(QCoro::Task<T> task, QString* error = nullptr)
    {
        // A QCoro task can be moved but not copied, so it is handed on to the probe.
        auto probe = test::startTask(std::move(task));
        EXPECT_TRUE(test::waitUntil([&] { return probe->done; }));
        if (error)
            *error = test::errorTextOf(probe->error);
        else
            EXPECT_EQ(test::errorTextOf(probe->error), QString());
        return probe->value;
    }
    // Counterpart for tasks without a result, since std::optional cannot hold void. It returns the
    // error text for the caller to check; an empty string means success.
    static QString finishVoid(QCoro::Task<> task)
    {
        auto probe = test::startTask(std::move(task));
        EXPECT_TRUE(test::waitUntil([&] { return probe->done; }));
        return test::errorTextOf(probe->error);
    }

    // The request id also ends the vessel's name, so "a" gives "Boat a". The returned id is the
    // one the server answered with, or an empty string if the call gave no value, which finish()
    // has by then reported.
    QString createBoat(const QString& requestId)
    {
        JsonValue arguments = JsonValue::object();
        arguments.insert(QStringLiteral("requestId"), requestId);
        arguments.insert(QStringLiteral("name"), QStringLiteral("Boat ") + requestId);
        const auto created = finish(CrewAccessService::instance().call(QStringLiteral("createBoat"), arguments));
        return created ? created->value(QStringLiteral("id")).toString() : QString();
    }
    // Puts an incident straight into a vessel's inbox on the server.
    void deliver(const QString& incidentId, const QString& boatId, qint64 expiresAt, qint64 sentAt = 1)
    {
        // Delivering the same incident to a second vessel keeps the existing incident row and adds
        // a delivery row, so one incident can sit in several inboxes. The times given with a
        // repeated id are then ignored. ?1 serves as both the id and the request id.
        server().service().store().withDatabase([&](Database& db) {
            db.execute(
                QStringLiteral(
                    "INSERT OR IGNORE INTO marivo_incidents (id, uid, boat_id, request_id, status, details, latitude,"
                    " longitude, sent_ms, expires_ms) VALUES (?1, 'sender', 'w_sender', ?1, 'active', 'Help', 37.9,"
                    " 23.6, ?2, ?3)"),
                {incidentId, sentAt, expiresAt});
            db.execute(QStringLiteral("INSERT INTO marivo_deliveries (incident_id, boat_id) VALUES (?, ?)"),
                       {incidentId, boatId});
        });
    }
    // Counts the log lines that name one server function, whatever the answer's status. The slash
    // before and the space after the name keep a longer function name from matching: "/marivoChat
    // 403" counts for marivoChat.
    int requests(const char* function) const
    {
        int count = 0;
        for (const QString& line : server().requestLog())
            count += line.contains(QLatin1Char('/') + QLatin1String(function) + QLatin1Char(' '));
        return count;
    }
    // Expiry and fix times are taken from the test clock, so they move with time().advance() and
    // not with the real time.
    qint64 nowMs() { return time().nowUtc().toMSecsSinceEpoch(); }
    void startAndLoad()
    {
        // Read before start(), so that a load ending at any point after this line is noticed.
        const int before = loads;
        MarivoAlerts::instance().start();
        ASSERT_TRUE(test::waitUntil([&] { return loads > before; }));
    }
    // Expects the refresh itself to end without an error. That holds even when an inbox read
    // fails, because such a failure shows in loadFailed() instead.
    void refresh(bool reloadBoats = false)
    {
        EXPECT_EQ(finishVoid(MarivoAlerts::instance().refresh(reloadBoats)), QString());
    }
    // Keeps the published order, so comparing with a list of ids checks the sorting as well as the
    // contents.
    static QStringList ids()
    {
        QStringList out;
        for (const JsonValue& incident : MarivoAlerts::instance().incidents())
            out << incident.value(QStringLiteral("id")).toString();
        return out;
    }
    // Gives the vessels still unread for one incident as JSON text, for example ["id1","id2"], so
    // a comparison covers their order too. The index must lie within the published list.
    static QByteArray unreadOf(int index)
    {
        return MarivoAlerts::instance().incidents().at(index).value(QStringLiteral("unreadBoatIds")).serialize();
    }

    // The installed handler points at this object, so a field changed in mid-test applies to the
    // next plugin call.
    test::FakeGeolocation geolocation;
    test::FakeTonePlayer tones;
    // Grows with each ended load and is not reset within a test; compare it with a value noted
    // earlier.
    int loads = 0;
};

} // namespace

// Follows one request from the sender's draft to the receiver's acknowledgement through the real
// services, with both accounts signing in by turns in one process. The incident is not planted in
// the database, so the server itself has to find the recipient.
TEST_F(MarivoAlertsTest, AnIncidentDispatchedNearbyRingsUntilAcknowledged)
{
    // The sender's and the receiver's vessels, 2 nm apart, both with a fresh fix.
    signIn(QStringLiteral("sender@example.com"));
    const QString senderBoat = createBoat(QStringLiteral("a"));
    // The fake's timestamp starts at 0; it is set to the test clock's present so that the fix is
    // recent.
    geolocation.timestampMs = double(nowMs());
    const auto senderFix = finish(readMarivoPosition(false));
    ASSERT_TRUE(senderFix);
    EXPECT_EQ(finishVoid(shareMarivoPosition(senderBoat, *senderFix)), QString());

    signIn(QStringLiteral("receiver@example.com"));
    const QString receiverBoat = createBoat(QStringLiteral("b"));
    finish(MarivoChatService::instance().setMySosAlertPreference(receiverBoat, true));
    // One minute of latitude is about one nautical mile, so 2/60 of a degree moves the fix from
    // 37.9 to about 37.9333, some 2 nm north on the same longitude.
    geolocation.latitude += 2.0 / 60;
    const auto receiverFix = finish(readMarivoPosition(false));
    EXPECT_EQ(finishVoid(shareMarivoPosition(receiverBoat, *receiverFix)), QString());

    signIn(QStringLiteral("sender@example.com"));
    auto& chat = MarivoChatService::instance();
    const auto draft = finish(chat.createSosDraft(senderBoat, QStringLiteral("+306912345678"),
                                                  QStringLiteral("Taking water"), chat.createRequestId()));
    ASSERT_TRUE(draft);
    const QString incidentId = draft->value(QStringLiteral("incidentId")).toString();
    const auto sent = finish(chat.dispatchMySos(senderBoat, incidentId));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->value(QStringLiteral("recipients")).toInt(), 1);
    // A second draft is accepted straight away; the waiting time applies when it is dispatched.
    // The refusal is collected through the error pointer, so finish() does not count it as a
    // failure.
    const auto second = finish(
        chat.createSosDraft(senderBoat, std::nullopt, QStringLiteral("Again"), chat.createRequestId()));
    QString tooSoon;
    finish(chat.dispatchMySos(senderBoat, second->value(QStringLiteral("incidentId")).toString()), &tooSoon);
    EXPECT_EQ(tooSoon, QStringLiteral("Wait 60 seconds before another SOS."));

    signIn(QStringLiteral("receiver@example.com"));
    startAndLoad();
    ASSERT_EQ(ids(), QStringList{incidentId});
    const JsonValue incident = MarivoAlerts::instance().incidents().front();
    EXPECT_TRUE(MarivoAlerts::isUrgent(incident));
    EXPECT_EQ(unreadOf(0), QByteArray("[\"") + receiverBoat.toUtf8() + "\"]");
    EXPECT_EQ(incident.value(QStringLiteral("contactPhone")).toString(), QStringLiteral("+306912345678"));
    // The first tone comes with the load and the next ones at three-second steps, giving 1, 2 and
    // 3 plays.
    EXPECT_EQ(tones.plays, 1);
    time().advance(std::chrono::seconds(3));
    EXPECT_EQ(tones.plays, 2);
    time().advance(std::chrono::seconds(3));
    EXPECT_EQ(tones.plays, 3);

    AppForeground::instance().setForeground(false);
    // Nine seconds would bring three more tones if the alarm went on in the background.
    time().advance(std::chrono::seconds(9));
    EXPECT_EQ(tones.plays, 3);
    EXPECT_FALSE(MarivoAlerts::instance().isAlarmSounding());
    const int loadsBefore = loads;
    AppForeground::instance().setForeground(true);
    // Checked before waiting for any load: the alarm resumes from the list already held, not from
    // a fresh read.
    EXPECT_EQ(tones.plays, 4);
    // Coming to the foreground also starts a load, which asks marivoChat too. It must end before
    // the requests are counted below, or its read would be taken for part of the acknowledgement.
    ASSERT_TRUE(test::waitUntil([&] { return loads > loadsBefore; }));

    const int acknowledgementsBefore = requests("marivoChat");
    EXPECT_EQ(finishVoid(MarivoAlerts::instance().acknowledge(incident)), QString());
    // Exactly one request: the incident turns to read in the published list without another read
    // of the inbox.
    EXPECT_EQ(requests("marivoChat"), acknowledgementsBefore + 1);
    EXPECT_TRUE(MarivoAlerts::instance().incidents().front().value(QStringLiteral("read")).toBool());
    EXPECT_FALSE(MarivoAlerts::instance().isAlarmSounding());
    // Two more tones would fall within these six seconds if the alarm were still running.
    time().advance(std::chrono::seconds(6));
    EXPECT_EQ(tones.plays, 4);
}

// Two vessels share one incident and each holds one of its own, which shows both how inboxes merge
// and what each kind of answer does to the list.
TEST_F(MarivoAlertsTest, IncidentsMergeAcrossVesselsAndOnlyAFailedReadKeepsTheEarlierList)
{
    signIn(QStringLiteral("owner@example.com"));
    const QString first = createBoat(QStringLiteral("1"));
    // The boat list, and so the order of the vessels, goes by creation time.
    time().advance(std::chrono::seconds(1));
    const QString second = createBoat(QStringLiteral("2"));
    const qint64 later = nowMs() + 3600 * 1000;
    // The send times 20, 10 and 5 put "newer" first, then "shared", then "second-only". "shared"
    // is listed once although two inboxes hold it, and both vessels are named as unread in
    // boat-list order.
    deliver(QStringLiteral("shared"), first, later, 10);
    deliver(QStringLiteral("shared"), second, later, 10);
    deliver(QStringLiteral("newer"), first, later, 20);
    deliver(QStringLiteral("second-only"), second, later, 5);
    startAndLoad();
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("newer"), QStringLiteral("shared"), QStringLiteral("second-only")}));
    EXPECT_EQ(unreadOf(1), QStringLiteral(R"(["%1","%2"])").arg(first, second).toUtf8());
    EXPECT_FALSE(MarivoAlerts::instance().loadFailed());

    // An inbox that comes back empty drops what the vessel held; the flag stays clear.
    server().service().store().withDatabase(
        [&](Database& db) { db.execute(QStringLiteral("DELETE FROM marivo_deliveries WHERE boat_id = ?"), {first}); });
    // "newer" was held by the first vessel alone and goes. "shared" stays through the second
    // vessel's copy, now with that vessel as the only unread one.
    refresh();
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("shared"), QStringLiteral("second-only")}));
    EXPECT_EQ(unreadOf(0), QStringLiteral(R"(["%1"])").arg(second).toUtf8());
    EXPECT_FALSE(MarivoAlerts::instance().loadFailed());

    // A read that fails keeps the vessel's earlier incidents and raises the flag (whichever of
    // the two reads fails, the list stays as it was).
    server().service().faults().failNext(cloud::FaultTarget(server().functionsHost().toStdString(), "/marivoChat"),
                                         503);
    refresh();
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("shared"), QStringLiteral("second-only")}));
    EXPECT_TRUE(MarivoAlerts::instance().loadFailed());

    // Signing out empties the list at once and silences the alarm.
    EXPECT_TRUE(MarivoAlerts::instance().isAlarmSounding());
    // The list and the alarm are checked without waiting, so both must be cleared within the call.
    CurrentUser::instance().setSignedOut();
    EXPECT_TRUE(MarivoAlerts::instance().incidents().empty());
    EXPECT_FALSE(MarivoAlerts::instance().isAlarmSounding());
}

// Uses a canned inbox answer because the entries include forms that deliver() cannot produce, such
// as a numeric id or a missing end time.
TEST_F(MarivoAlertsTest, EndedUnreadableAndClosedIncidentsAsTheInboxGivesThem)
{
    signIn(QStringLiteral("owner@example.com"));
    // With a single vessel the load reads a single inbox, and that read receives the canned
    // answer.
    createBoat(QStringLiteral("1"));
    const qint64 now = nowMs();
    // %1 is the present and %2 a minute later. "ends-now" is dropped because an incident is over
    // at the very moment it expires; the entries without an end time or with a number for an id
    // are dropped too. Three of the six remain.
    const QString inbox = QStringLiteral(R"({"result":{"incidents":[)"
                                         R"({"id":"ends-now","status":"active","expiresAt":%1,"sentAt":9},)"
                                         R"({"id":"no-end","status":"active","sentAt":9},)"
                                         R"({"id":7,"status":"active","expiresAt":%2},)"
                                         R"({"id":"closed","status":"closed","expiresAt":%2,"sentAt":8},)"
                                         R"({"id":"read","status":"active","read":true,"expiresAt":%2,"sentAt":7},)"
                                         R"({"id":"old-urgent","status":"active","expiresAt":%2,"sentAt":1}]}})")
                              .arg(now)
                              .arg(now + 60000);
    server().service().faults().answerNext(cloud::FaultTarget(server().functionsHost().toStdString(), "/marivoChat"),
                                           200, inbox.toStdString());
    startAndLoad();
    // The unread active incident comes first although its send time is the lowest, 1. The other
    // two follow with the latest sent first, 8 before 7.
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("old-urgent"), QStringLiteral("closed"), QStringLiteral("read")}));
    const auto& published = MarivoAlerts::instance().incidents();
    EXPECT_FALSE(published[0].value(QStringLiteral("read")).toBool());
    // The answer carries no read mark for the closed incident; being closed is enough for it to be
    // published as read.
    EXPECT_TRUE(published[1].value(QStringLiteral("read")).toBool());
    EXPECT_TRUE(published[2].value(QStringLiteral("read")).toBool());
}

// Signed out, a refresh has nothing to read and does not wait for the previous account's load,
// which drops its own answers when it ends.
TEST_F(MarivoAlertsTest, ASignOutDuringALoadLeavesNothingWaitingForIt)
{
    signIn(QStringLiteral("owner@example.com"));
    const QString boat = createBoat(QStringLiteral("1"));
    deliver(QStringLiteral("urgent"), boat, nowMs() + 3600 * 1000);
    startAndLoad();
    server().service().faults().delayNext({server().functionsHost().toStdString(), "/marivoChat"},
                                          std::chrono::seconds(30));
    auto running = test::startTask(MarivoAlerts::instance().refresh());
    // A held request shows that the load has reached the server, so the sign-out really falls in
    // the middle of it.
    ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() == 1; }));

    CloudAuthentication::instance().signOut();
    // The probe is checked without running the event loop: signed out, even a refresh that asks
    // for a new boat list must finish at once.
    EXPECT_TRUE(test::startTask(MarivoAlerts::instance().refresh(true))->done);
    server().service().faults().releaseHeld();
    ASSERT_TRUE(test::waitUntil([&] { return running->done; }));
    // The held answer arrives after the sign-out and must not bring the urgent incident back.
    EXPECT_TRUE(MarivoAlerts::instance().incidents().empty());
}

TEST_F(MarivoAlertsTest, RefreshesDuringALoadJoinItAndTheBackgroundStaysQuiet)
{
    signIn(QStringLiteral("owner@example.com"));
    const QString boat = createBoat(QStringLiteral("1"));
    deliver(QStringLiteral("urgent"), boat, nowMs() + 3600 * 1000);
    startAndLoad();
    const cloud::FaultTarget inboxes(server().functionsHost().toStdString(), "/marivoChat");

    // There is one vessel, so a load reads one inbox. Plain refreshes join the running load and
    // add nothing: 1 read, 0 boat lists. A refresh wanting a new boat list cannot be served by
    // that load, so the list is fetched once and the inbox read again: 2 reads, 1 list.
    const struct {
        const char* label;
        std::vector<bool> joining; // reloadBoats of each refresh asked for during the load
        int inboxReads;
        int boatLists;
    } cases[] = {
        {"two plain refreshes", {false, false}, 1, 0},
        {"one with a new boat list", {true}, 2, 1},
    };
    for (const auto& c : cases) {
        // The log keeps growing across the cases, so each one is measured from its own starting
        // counts.
        const int inboxBefore = requests("marivoChat");
        const int boatsBefore = requests("crewAccess");
        server().service().faults().delayNext(inboxes, std::chrono::seconds(30));
        auto running = test::startTask(MarivoAlerts::instance().refresh());
        ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() == 1; })) << c.label;
        std::vector<std::shared_ptr<test::TaskProbe<void>>> joined;
        for (bool reload : c.joining)
            joined.push_back(test::startTask(MarivoAlerts::instance().refresh(reload)));
        server().service().faults().releaseHeld();
        ASSERT_TRUE(test::waitUntil([&] {
            return running->done
                && std::all_of(joined.begin(), joined.end(), [](const auto& probe) { return probe->done; });
        })) << c.label;
        // Waits for at least the expected reads, then compares exactly, so a surplus read already
        // logged fails the case.
        ASSERT_TRUE(test::waitUntil([&] { return requests("marivoChat") >= inboxBefore + c.inboxReads; })) << c.label;
        EXPECT_EQ(requests("marivoChat"), inboxBefore + c.inboxReads) << c.label;
        EXPECT_EQ(requests("crewAccess"), boatsBefore + c.boatLists) << c.label;
    }

    // In the background neither the refresh, the position share nor the alarm runs.
    MarivoAlerts::instance().selectPositionBoat(CurrentUser::instance().uid(), boat, true);
    finish(MarivoChatService::instance().setMySosAlertPreference(boat, true));
    AppForeground::instance().setForeground(false);
    const int requestsBefore = requests("marivoChat") + requests("crewAccess");
    const int tonesBefore = tones.plays;
    const int fixesBefore = geolocation.fixes;
    // Long enough for four 30-second refreshes and forty 3-second tones, had they been running.
    time().advance(std::chrono::seconds(121));
    // Lets work queued by the clock's move run before the counts are compared; otherwise a late
    // request could go unseen.
    QCoreApplication::processEvents();
    EXPECT_EQ(requests("marivoChat") + requests("crewAccess"), requestsBefore);
    EXPECT_EQ(tones.plays, tonesBefore);
    EXPECT_EQ(geolocation.fixes, fixesBefore);

    // Back in the foreground the vessel's position is shared automatically.
    geolocation.timestampMs = double(nowMs());
    AppForeground::instance().setForeground(true);
    // The fix is taken before the position reaches the server, so the stored row is waited for
    // separately.
    ASSERT_TRUE(test::waitUntil([&] { return geolocation.fixes == fixesBefore + 1; }));
    ASSERT_TRUE(test::waitUntil([&] {
        return server().service().store().withDatabase([&](Database& db) {
            return db.scalar(QStringLiteral("SELECT COUNT(*) FROM marivo_positions WHERE boat_id = ?"), {boat}).toInt();
        }) == 1;
    }));
}

// The chosen vessel is saved per user. Deselecting "w_b" while "w_a" is chosen changes nothing,
// nor does a choice made under another user's id; deselecting "w_a" removes the preference
// altogether.
TEST_F(MarivoAlertsTest, OnlyTheSelectedVesselIsDeselected)
{
    CurrentUser::instance().setSignedIn(QStringLiteral("u1"), QStringLiteral("u1@example.com"));
    auto& alerts = MarivoAlerts::instance();
    const PreferenceKey<std::optional<QString>> key = PreferenceKeys::marivoPositionBoat(QStringLiteral("u1"));
    alerts.selectPositionBoat(QStringLiteral("u1"), QStringLiteral("w_a"), true);
    alerts.selectPositionBoat(QStringLiteral("u1"), QStringLiteral("w_b"), false);
    EXPECT_EQ(Preferences::instance().get(key), QStringLiteral("w_a"));
    alerts.selectPositionBoat(QStringLiteral("other"), QStringLiteral("w_b"), true);
    EXPECT_EQ(Preferences::instance().get(key), QStringLiteral("w_a"));
    alerts.selectPositionBoat(QStringLiteral("u1"), QStringLiteral("w_a"), false);
    EXPECT_FALSE(Preferences::instance().contains(key.name));
    // Leaves the shared CurrentUser signed out, since this test signed in on it directly.
    CurrentUser::instance().setSignedOut();
}

// Three vessels are polled at first: one loses the membership, one is closed, and the member's own
// must go on working undisturbed.
TEST_F(MarivoAlertsTest, AVesselRevokedOrClosedIsPolledNoMore)
{
    // The owner's two workspaces, both shared with the crew member; the member's own vessel.
    signIn(QStringLiteral("owner@example.com"));
    const QString revoked = createBoat(QStringLiteral("revoked"));
    const QString closed = createBoat(QStringLiteral("closed"));
    signIn(QStringLiteral("crew@example.com"));
    const QString memberUid = CurrentUser::instance().uid();
    const QString own = createBoat(QStringLiteral("own"));
    server().service().store().withDatabase([&](Database& db) {
        for (const QString& workspace : {revoked, closed})
            db.execute(QStringLiteral("INSERT INTO crew_members (workspace_id, uid, role, permissions, created_ms)"
                                      " VALUES (?, ?, 'crew', '{}', 0)"),
                       {workspace, memberUid});
    });
    // The member receives requests for the revoked vessel and shares its position. The vessel is
    // chosen for sharing once the program has loaded: a share sent at sign-in could still be on its
    // way when the owner acts, be refused early or time out as the clock moves on.
    finish(MarivoChatService::instance().setMySosAlertPreference(revoked, true));
    deliver(QStringLiteral("for-revoked"), revoked, nowMs() + 3600 * 1000);
    deliver(QStringLiteral("for-own"), own, nowMs() + 3600 * 1000);
    geolocation.timestampMs = double(nowMs());
    startAndLoad();
    MarivoAlerts::instance().selectPositionBoat(memberUid, revoked, true);
    EXPECT_EQ(ids().size(), 2);
    // Counts the marivoChat calls answered with 403. The totals below are absolute, which is why
    // the count has to be 0 before the owner acts.
    const auto refusals = [&] {
        int count = 0;
        for (const QString& line : server().requestLog())
            count += line.endsWith(QStringLiteral("/marivoChat 403"));
        return count;
    };
    ASSERT_EQ(refusals(), 0);

    // While the member's program runs, the owner revokes the membership of one and closes the
    // other (what the crew function leaves behind of each).
    server().service().store().withDatabase([&](Database& db) {
        db.execute(QStringLiteral("DELETE FROM crew_members WHERE workspace_id IN (?, ?) AND uid = ?"),
                   {revoked, closed, memberUid});
        db.execute(QStringLiteral("DELETE FROM crew_workspaces WHERE id = ?"), {closed});
    });
    const int listsBefore = requests("crewAccess");

    // One refused read of each, and one refused automatic share of the revoked vessel; after that
    // the program asks the function nothing more about either.
    int loadsBefore = loads;
    time().advance(std::chrono::seconds(30));
    ASSERT_TRUE(test::waitUntil([&] { return loads > loadsBefore; }));
    // Two refusals, one for the read of each lost vessel. The incident of the revoked vessel
    // leaves the list with it.
    EXPECT_EQ(refusals(), 2) << server().requestLog().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ids(), QStringList{QStringLiteral("for-own")});
    loadsBefore = loads;
    time().advance(std::chrono::seconds(30));
    // The third refusal is the automatic share. Over both steps the boat list is fetched just once
    // more.
    ASSERT_TRUE(test::waitUntil([&] { return loads > loadsBefore && refusals() == 3; }));
    EXPECT_EQ(requests("crewAccess"), listsBefore + 1);
    // The refused share also clears the saved choice of vessel. That happens asynchronously, so it
    // is waited for.
    ASSERT_TRUE(test::waitUntil(
        [&] { return !Preferences::instance().contains(PreferenceKeys::marivoPositionBoat(memberUid).name); }));
    // Three more minutes in steps of 30 seconds, each waiting for its own load, so that six
    // separate polls take place and not one refusal is added.
    for (int i = 0; i < 6; ++i) {
        loadsBefore = loads;
        time().advance(std::chrono::seconds(30));
        ASSERT_TRUE(test::waitUntil([&] { return loads > loadsBefore; }));
    }
    EXPECT_EQ(refusals(), 3);
    EXPECT_EQ(ids(), QStringList{QStringLiteral("for-own")});
    // A refused vessel is dropped without counting as a failed load, unlike a read answered with
    // 503.
    EXPECT_FALSE(MarivoAlerts::instance().loadFailed());
}
