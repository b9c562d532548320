/*
 * Feeds batches of notification events to the job sound and checks two results after each: how
 * many tones the fake player has counted and which job ids are stored as seen. Batches go through
 * the fixture's observe(), which returns once the check has run, and seen() then reads the stored
 * list. That list decides what counts as new, so the steps within a test build on one another and
 * their order matters. Turning the sound on after it was off empties the list, and the next batch
 * fills it without a tone.
 */
#include "app/account/current_user.h"
#include "app/core/app_foreground.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/community/job_notification_sound.h"
#include "tests/app/core/fake_tone_player.h"
#include "tests/support/task_result.h"
#include "tests/support/test_environment.h"

using namespace pelorin;

namespace {

// The id is a JsonValue rather than text so that a test can also pass a number, as the 42 below
// does.
JsonValue soundJobEvent(const QString& type, JsonValue id, bool read = false)
{
    JsonValue event = JsonValue::object();
    event.insert(QStringLiteral("type"), type);
    event.insert(QStringLiteral("id"), std::move(id));
    event.insert(QStringLiteral("read"), read);
    return event;
}

JsonValue soundJob(const char* id, bool read = false)
{
    return soundJobEvent(QStringLiteral("newJob"), QString::fromLatin1(id), read);
}

class JobNotificationSoundTest : public test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        CurrentUser::instance().setSignedIn(kUid, QStringLiteral("crew@example.com"));
        AppForeground::instance().setForeground(true);
    }

    void setEnabled(bool enabled) { test::taskResult(JobNotificationSound::instance().setEnabled(kUid, enabled)); }
    // Observes the events and waits until the chain has run the check.
    void observe(std::vector<JsonValue> events, const QString& uid = kUid)
    {
        JobNotificationSound::instance().observe(uid, std::move(events));
        // Writing the current setting back leaves the stored list alone, so it survives from step
        // to step. This uses kUid even when the events are for another account.
        setEnabled(JobNotificationSound::instance().isEnabled(kUid));
    }
    static QString seen()
    {
        // "none" stands for a missing preference, which keeps it apart from a stored list, even an
        // empty one.
        return Preferences::instance().get(PreferenceKeys::jobSoundSeen(kUid)).value_or(QStringLiteral("none"));
    }

    // Static because observe() uses it as a default argument, which a non-static member cannot be.
    static inline const QString kUid = QStringLiteral("u1");
    test::FakeTonePlayer tones;
};

} // namespace

TEST_F(JobNotificationSoundTest, OneTonePerBatchOfNewUnreadJobs)
{
    setEnabled(true);
    const struct {
        const char* label;
        std::vector<JsonValue> events;
        // Counted from the start of the test, not per step, so a silent step repeats the number
        // before it.
        int plays;
        // New ids are appended, and known ones stay when a later batch leaves them out: e, f, d
        // after a to d gives a, b, c, d, e, f.
        const char* seen;
    } steps[] = {
        {"first fetch is stored silently", {soundJob("a"), soundJob("b"), soundJob("c")}, 0, R"(["a","b","c"])"},
        {"one new job", {soundJob("a"), soundJob("b"), soundJob("c"), soundJob("d")}, 1, R"(["a","b","c","d"])"},
        {"two new jobs, one tone", {soundJob("e"), soundJob("f"), soundJob("d")}, 2, R"(["a","b","c","d","e","f"])"},
        {"a read new job is silent but stored", {soundJob("g", true)}, 2, R"(["a","b","c","d","e","f","g"])"},
        {"other kinds and ids that are not text",
         {soundJobEvent(QStringLiteral("interest"), QStringLiteral("h")),
          soundJobEvent(QStringLiteral("newListing"), QStringLiteral("i")),
          soundJobEvent(QStringLiteral("newCandidate"), QStringLiteral("j")),
          soundJobEvent(QStringLiteral("newJob"), 42)},
         2,
         R"(["a","b","c","d","e","f","g"])"},
        {"a job listed twice is stored once, with its later flag",
         {soundJob("k", true), soundJob("k")},
         3,
         R"(["a","b","c","d","e","f","g","k"])"},
    };
    for (const auto& step : steps) {
        observe(step.events);
        EXPECT_EQ(tones.plays, step.plays) << step.label;
        EXPECT_EQ(seen(), QString::fromLatin1(step.seen)) << step.label;
    }
}

TEST_F(JobNotificationSoundTest, NothingHappensOffInTheBackgroundOrForAnotherAccount)
{
    observe({soundJob("a")});
    EXPECT_EQ(seen(), QStringLiteral("none"));

    setEnabled(true);
    observe({soundJob("a")});
    AppForeground::instance().setForeground(false);
    // b is new here, but in the background it gets neither a tone nor a place in the list.
    observe({soundJob("a"), soundJob("b")});
    AppForeground::instance().setForeground(true);
    observe({soundJob("a"), soundJob("b")}, QStringLiteral("someone-else"));
    EXPECT_EQ(tones.plays, 0);
    EXPECT_EQ(seen(), QStringLiteral(R"(["a"])"));

    // Switching off and on again forgets the seen jobs: what exists then never sounds.
    setEnabled(false);
    // The list is left alone while the sound is off; it is the change back to on that removes it.
    observe({soundJob("a"), soundJob("b"), soundJob("c")});
    EXPECT_EQ(seen(), QStringLiteral(R"(["a"])"));
    setEnabled(true);
    EXPECT_EQ(seen(), QStringLiteral("none"));
    observe({soundJob("a"), soundJob("b"), soundJob("c")});
    EXPECT_EQ(tones.plays, 0);
    EXPECT_EQ(seen(), QStringLiteral(R"(["a","b","c"])"));
}

TEST_F(JobNotificationSoundTest, JobsHeardBeforeTheBoardNamedItsEventsByPostDoNotSoundAgain)
{
    setEnabled(true);
    const struct {
        const char* label;
        std::vector<JsonValue> events;
        int plays;
        const char* seen;
    } steps[] = {
        {"heard under the board's earlier ids", {soundJob("9f3a"), soundJob("c41d")}, 0, R"(["9f3a","c41d"])"},
        {"the same jobs named by their posts join silently",
         {soundJob("post:p1"), soundJob("post:p2")},
         0,
         R"(["9f3a","c41d","post:p1","post:p2"])"},
        {"a job after that sounds",
         {soundJob("post:p3"), soundJob("post:p1")},
         1,
         R"(["9f3a","c41d","post:p1","post:p2","post:p3"])"},
    };
    // p1 and p2 are new ids, yet plays stays 0 because the list, 9f3a and c41d, holds no post: id
    // so far. Once they are in it, p3 sounds.
    for (const auto& step : steps) {
        observe(step.events);
        EXPECT_EQ(tones.plays, step.plays) << step.label;
        EXPECT_EQ(seen(), QString::fromLatin1(step.seen)) << step.label;
    }

    // A list that already knows the posts' names sounds for the first new post as before.
    setEnabled(false);
    setEnabled(true);
    // The switch emptied the list, so p1 is stored as a first batch and only p4 adds a tone, from
    // 1 to 2.
    observe({soundJob("post:p1")});
    observe({soundJob("post:p1"), soundJob("post:p4")});
    EXPECT_EQ(tones.plays, 2);
}
