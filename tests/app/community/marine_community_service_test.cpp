/*
 * Drives the community service through a test server and checks the events it returns, the errors
 * it raises and how the job sound reacts to a fetch. Most tests write rows straight into the
 * server's store, then fetch through the service instance and inspect the finished probe. The
 * current user, the preferences and the job sound are shared instances, so a test signs in first:
 * the uid it gets addresses both the seeded rows and the preference key. Tests of an account
 * change hold the request at the server, swap the user and then release it.
 */
#include "app/account/current_user.h"
#include "app/core/app_foreground.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/community/job_notification_sound.h"
#include "tests/app/core/fake_tone_player.h"
#include "app/community/community_function_error.h"
#include "app/community/marine_community_service.h"
#include "cloud/server_schema.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/support/community_seed.h"
#include "tests/support/qt_printers.h"
#include "tests/support/task_result.h"

using namespace pelorin;

namespace {

class MarineCommunityServiceTest : public test::CloudFixture {
protected:
    // Each event hangs on the same post, p1, which is seeded before the row that refers to it. The
    // title carries markup so that a test can see it come back unaltered. A default-constructed
    // SqlValue for interestUid is stored as NULL, for events that no interested member caused.
    void seed(const QString& id, const QString& recipient, const QString& type, const SqlValue& interestUid,
              qint64 createdMs)
    {
        test::seedPublishedCommunityPost(server(), QStringLiteral("p1"));
        server().service().store().withDatabase([&](Database& db) {
            db.execute(QStringLiteral(
                           "INSERT INTO community_events (id, recipient_uid, type, post_id, post_title, interest_uid,"
                           " read, created_ms) VALUES (?, ?, ?, 'p1', 'Deckhand <b>wanted</b>', ?, 0, ?)"),
                       {id, recipient, type, interestUid, createdMs});
        });
    }

    // Waits for the task but leaves a failure in the probe instead of throwing it, so that tests
    // can examine the error as well as the value.
    template <typename T> static std::shared_ptr<test::TaskProbe<T>> finished(QCoro::Task<T> task)
    {
        auto probe = test::startTask(std::move(task));
        EXPECT_TRUE(test::waitUntil([&] { return probe->done; }));
        return probe;
    }

    // Keeps the order of the answer, so comparing the list checks the sorting as well as the
    // selection.
    static QStringList ids(const std::vector<JsonValue>& events)
    {
        QStringList list;
        for (const JsonValue& event : events)
            list << event.value(QStringLiteral("id")).toString();
        return list;
    }

    // An exception_ptr gives no access to its type, so the error is rethrown and caught again. It
    // must hold an exception, since rethrowing a null one is undefined. Another type of exception
    // yields a text that equals none of the codes the tests expect.
    static QString codeOf(const std::exception_ptr& error)
    {
        try {
            std::rethrow_exception(error);
        } catch (const CommunityFunctionError& failure) {
            return failure.code();
        } catch (...) {
            return QStringLiteral("not a function error");
        }
    }

    // Joins the host with the community path, so a planned fault is aimed at this function's calls
    // and not at the host as a whole.
    cloud::FaultTarget communityTarget() const { return {server().functionsHost().toStdString(), "/marineCommunity"}; }
};

} // namespace

TEST_F(MarineCommunityServiceTest, NotificationsAreTheUsersOwnWithoutTheirOwnInterest)
{
    const QString bob = signIn(QStringLiteral("bob@example.com")).user->uid;
    // Ann signs in last and is therefore the user for whom the calls below are made; bob's sign-in
    // serves to get his uid.
    const QString ann = signIn(QStringLiteral("ann@example.com")).user->uid;
    // The times fall from 5 to 1 to fix the expected order, newest first. Ann's own interest has
    // the highest time, so it would head the list if it were not left out.
    seed(QStringLiteral("own-interest"), ann, QStringLiteral("interest"), ann, 5);
    seed(QStringLiteral("bobs-interest"), ann, QStringLiteral("interest"), bob, 4);
    seed(QStringLiteral("message"), ann, QStringLiteral("message"), SqlValue(), 3);
    seed(QStringLiteral("listing"), ann, QStringLiteral("newListing"), SqlValue(), 2);
    seed(QStringLiteral("for-bob"), bob, QStringLiteral("newJob"), SqlValue(), 1);

    const auto events = finished(MarineCommunityService::instance().notifications());
    ASSERT_FALSE(events->error) << test::errorTextOf(events->error).toStdString();
    // Of the five rows, own-interest (5) drops out because ann caused it herself and for-bob (1)
    // because it is addressed to bob. Times 4, 3 and 2 remain, in that order.
    EXPECT_EQ(ids(*events->value), (QStringList{"bobs-interest", "message", "listing"}));
    // Comparing the serialized bytes pins the key order too. The NULL interest arrives as a JSON
    // null, the stored 0 as false, and neither the recipient nor the creation time is passed on.
    EXPECT_EQ((*events->value)[2].serialize(),
              QByteArray(R"({"id":"listing","type":"newListing","postId":"p1","postTitle":"Deckhand <b>wanted</b>",)"
                         R"("read":false,"interestUid":null})"));

    EXPECT_FALSE(finished(MarineCommunityService::instance().markNotificationRead(QStringLiteral("listing")))->error);
    // A fresh fetch shows that the mark reached the server. Marking does not remove the event, so
    // the listing is still at index 2.
    EXPECT_TRUE(finished(MarineCommunityService::instance().notifications())
                    ->value->at(2)
                    .value(QStringLiteral("read"))
                    .toBool());

    // The row exists but belongs to bob. Ann gets not-found, which does not tell her that the id
    // is in use.
    const auto foreign = finished(MarineCommunityService::instance().markNotificationRead(QStringLiteral("for-bob")));
    EXPECT_EQ(codeOf(foreign->error), QStringLiteral("not-found"));
    EXPECT_EQ(test::errorTextOf(foreign->error), QStringLiteral("Bad state: Notification not found."));
    const auto unknown = finished(MarineCommunityService::instance().call(QStringLiteral("sail")));
    EXPECT_EQ(codeOf(unknown->error), QStringLiteral("invalid-argument"));
    EXPECT_EQ(test::errorTextOf(unknown->error), QStringLiteral("Bad state: Unknown operation."));

    // Being signed out before the call is an error, unlike an account change during the call,
    // which gives an empty list.
    CurrentUser::instance().setSignedOut();
    EXPECT_EQ(test::errorTextOf(finished(MarineCommunityService::instance().notifications())->error),
              QStringLiteral("Bad state: Sign in first."));
}

TEST_F(MarineCommunityServiceTest, AnAccountChangeDuringTheCallYieldsNoEvents)
{
    const QString ann = signIn(QStringLiteral("ann@example.com")).user->uid;
    seed(QStringLiteral("listing"), ann, QStringLiteral("newListing"), SqlValue(), 1);
    server().service().faults().delayNext(communityTarget(), std::chrono::seconds(20));
    auto events = test::startTask(MarineCommunityService::instance().notifications());
    // The switch must wait until the server holds the request. Made earlier, it could come before
    // the call had gone out for ann, and the test would no longer cover a change in mid-call.
    ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() == 1; }));
    CurrentUser::instance().setSignedIn(QStringLiteral("u-other"), QStringLiteral("other@example.com"));
    server().service().faults().releaseHeld();
    ASSERT_TRUE(test::waitUntil([&] { return events->done; }));
    // Ann does have a listing, so the empty list comes from the account change. The call still
    // succeeds, so its caller has no error to handle.
    ASSERT_FALSE(events->error) << test::errorTextOf(events->error).toStdString();
    EXPECT_TRUE(events->value->empty());
}

TEST_F(MarineCommunityServiceTest, EveryFetchIsHeardByTheJobListingSound)
{
    test::FakeTonePlayer tones;
    AppForeground::instance().setForeground(true);
    const QString ann = signIn(QStringLiteral("ann@example.com")).user->uid;
    auto& sound = JobNotificationSound::instance();
    test::taskResult(sound.setEnabled(ann, true));
    // A step queued after the fetch's check ends once that check has run.
    const auto fetchHeard = [&] {
        // A fatal assertion in a lambda ends the lambda, not the test, so the test body carries on
        // after a failed fetch.
        ASSERT_FALSE(finished(MarineCommunityService::instance().notifications())->error);
        test::taskResult(sound.setEnabled(ann, true));
    };
    seed(QStringLiteral("j1"), ann, QStringLiteral("newJob"), SqlValue(), 1);
    fetchHeard();
    // The first fetch after turning the sound on records the jobs already there without playing,
    // so old jobs do not sound all at once.
    EXPECT_EQ(Preferences::instance().get(PreferenceKeys::jobSoundSeen(ann)), QStringLiteral(R"(["j1"])"));
    EXPECT_EQ(tones.plays, 0);

    seed(QStringLiteral("j2"), ann, QStringLiteral("newJob"), SqlValue(), 2);
    fetchHeard();
    // This fetch brings both j1 and j2, but j1 is already in the seen list, so a single tone plays
    // for j2.
    EXPECT_EQ(tones.plays, 1);
    EXPECT_EQ(Preferences::instance().get(PreferenceKeys::jobSoundSeen(ann)), QStringLiteral(R"(["j1","j2"])"));

    // Events fetched for an account that left during the call reach nobody.
    seed(QStringLiteral("j3"), ann, QStringLiteral("newJob"), SqlValue(), 3);
    server().service().faults().delayNext(communityTarget(), std::chrono::seconds(20));
    auto events = test::startTask(MarineCommunityService::instance().notifications());
    ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() == 1; }));
    CurrentUser::instance().setSignedIn(QStringLiteral("u-other"), QStringLiteral("other@example.com"));
    server().service().faults().releaseHeld();
    ASSERT_TRUE(test::waitUntil([&] { return events->done; }));
    // Ann returns before the queued step, so both the tone count and her own seen list can be
    // checked. With j3 missing from that list, the dropped fetch has not used up its tone.
    CurrentUser::instance().setSignedIn(ann, QStringLiteral("ann@example.com"));
    test::taskResult(sound.setEnabled(ann, true));
    EXPECT_EQ(tones.plays, 1);
    EXPECT_EQ(Preferences::instance().get(PreferenceKeys::jobSoundSeen(ann)), QStringLiteral(R"(["j1","j2"])"));
}

// A member with the sound on heard a job when the board still kept a copy of each post's event
// per member; the server's upgrade renames it after its post, and it must not sound again.
TEST_F(MarineCommunityServiceTest, AJobHeardBeforeTheServersUpgradeOfTheEventsDoesNotSoundAgain)
{
    test::FakeTonePlayer tones;
    AppForeground::instance().setForeground(true);
    const QString ann = signIn(QStringLiteral("ann@example.com")).user->uid;
    auto& sound = JobNotificationSound::instance();
    test::taskResult(sound.setEnabled(ann, true));
    const auto fetchHeard = [&] {
        ASSERT_FALSE(finished(MarineCommunityService::instance().notifications())->error);
        test::taskResult(sound.setEnabled(ann, true));
    };
    // Fetches once before a post exists, so the fetch after the upgrade is not the first since the
    // sound was turned on.
    fetchHeard();
    const auto post = [&](const QString& postId) {
        // Moving the clock puts p-old after ann's sign-in and p-new after p-old. The update then
        // gives the post that time in place of the one it was seeded with.
        time().advance(std::chrono::minutes(1));
        test::seedPublishedCommunityPost(server(), postId);
        server().service().store().withDatabase([&](Database& db) {
            db.execute(QStringLiteral("UPDATE community_posts SET created_ms = ? WHERE id = ?"),
                       {time().nowUtc().toMSecsSinceEpoch(), postId});
        });
    };
    // The earlier board kept ann's copy of the post's event, unread, and her program heard it
    // under the copy's id.
    post(QStringLiteral("p-old"));
    server().service().store().withDatabase([&](Database& db) {
        db.execute(QStringLiteral("INSERT INTO community_events (id, recipient_uid, type, post_id, post_title,"
                                  " created_ms) VALUES ('5be0c2d1', ?, 'newJob', 'p-old', 'Seeded', ?)"),
                   {ann, time().nowUtc().toMSecsSinceEpoch()});
    });
    Preferences::instance().set(PreferenceKeys::jobSoundSeen(ann), QStringLiteral(R"(["5be0c2d1"])"));

    server().service().store().withDatabase([](Database& db) {
        // The store already has the current schema. Setting its version back to 6 makes the
        // upgrade run its later steps again, this time over the old-style row.
        db.setUserVersion(6);
        cloud::ServerSchema::upgrade(db);
    });
    const auto events = finished(MarineCommunityService::instance().notifications());
    ASSERT_FALSE(events->error);
    // The id is now built from the post, p-old becoming post:p-old, and one event is left for it.
    // The seen list still holds 5be0c2d1, so matching on ids alone would take this job for a new
    // one.
    EXPECT_EQ(ids(*events->value), QStringList{QStringLiteral("post:p-old")});
    test::taskResult(sound.setEnabled(ann, true));
    EXPECT_EQ(tones.plays, 0);

    // A new post must still sound, which shows that the silence above was not due to a sound that
    // had stopped working. No event row is inserted here: the published post is enough.
    post(QStringLiteral("p-new"));
    fetchHeard();
    EXPECT_EQ(tones.plays, 1);
    EXPECT_EQ(Preferences::instance().get(PreferenceKeys::jobSoundSeen(ann)),
              QStringLiteral(R"(["5be0c2d1","post:p-old","post:p-new"])"));
}

TEST_F(MarineCommunityServiceTest, AnAnswerOfTheWrongShapeFails)
{
    signIn(QStringLiteral("ann@example.com"));
    // The bodies fail at different depths: a result that is a list or null, events that are an
    // object, an entry that is a number, events left out, and text that is not JSON.
    const char* answers[] = {
        R"({"result": [1, 2]})",          R"({"result": null})", R"({"result": {"events": {"id": "e1"}}})",
        R"({"result": {"events": [1]}})", R"({"result": {}})",   "not json",
    };
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        // Status 200 makes the body the sole reason for the failure.
        server().service().faults().answerNext(communityTarget(), 200, answer);
        const auto events = finished(MarineCommunityService::instance().notifications());
        EXPECT_EQ(test::errorTextOf(events->error),
                  QStringLiteral("The community service answered in an unexpected form."));
    }
}
