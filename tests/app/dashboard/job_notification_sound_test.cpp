/*
 * Feeds lists of job events to the notification sound and checks how many tones played and which
 * job ids were stored as seen. The fixture signs in one fixed user and puts the app in the
 * foreground, so that a test can take away one condition at a time. The sound, the preferences,
 * the current user and the foreground flag are singletons, so calls build on one another.
 * observe() returns once the queued check has run, which lets a test read the tone count and the
 * stored list right after it.
 */
#include "app/account/current_user.h"
#include "app/core/app_foreground.h"
#include "app/core/preferences.h"
#include "app/dashboard/job_notification_sound.h"
#include "tests/app/dashboard/fake_tone_player.h"
#include "tests/support/test_environment.h"

using namespace pelorin;

namespace {

// The id is a JsonValue and not a string, so that a case can pass one of the wrong type, such as
// the number 42.
JsonValue jobEvent(const QString& type, JsonValue id, bool read = false)
{
    JsonValue event = JsonValue::object();
    event.insert(QStringLiteral("type"), type);
    event.insert(QStringLiteral("id"), std::move(id));
    event.insert(QStringLiteral("read"), read);
    return event;
}

JsonValue job(const char* id, bool read = false)
{
    return jobEvent(QStringLiteral("newJob"), QString::fromLatin1(id), read);
}

class JobNotificationSoundTest : public test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        CurrentUser::instance().setSignedIn(kUid, QStringLiteral("crew@example.com"));
        AppForeground::instance().setForeground(true);
    }

    void setEnabled(bool enabled)
    {
        auto probe = test::startTask(JobNotificationSound::instance().setEnabled(kUid, enabled));
        ASSERT_TRUE(test::waitUntil([&] { return probe->done; }));
    }
    // Observes the events and waits until the chain has run the check.
    void observe(std::vector<JsonValue> events, const QString& uid = kUid)
    {
        JobNotificationSound::instance().observe(uid, std::move(events));
        // Writing the current setting back changes nothing, but its task ends after the check
        // queued before it. Waiting for it is how the test waits for observe().
        setEnabled(JobNotificationSound::instance().isEnabled(kUid));
    }
    static QString seen()
    {
        // The word "none" tells a missing preference from a stored list.
        return Preferences::instance().getString(JobNotificationSound::seenKey(kUid)).value_or(QStringLiteral("none"));
    }

    static inline const QString kUid = QStringLiteral("u1");
    test::FakeTonePlayer tones;
};

} // namespace

TEST_F(JobNotificationSoundTest, OneTonePerBatchOfNewUnreadJobs)
{
    setEnabled(true);
    // The steps share one stored list, so their order matters, and plays is a running total. In
    // the third step e and f are new: the total goes from 1 to 2, and both ids are appended after
    // d although the events name d last.
    const struct {
        const char* label;
        std::vector<JsonValue> events;
        int plays;
        const char* seen;
    } steps[] = {
        {"first fetch is stored silently", {job("a"), job("b"), job("c")}, 0, R"(["a","b","c"])"},
        {"one new job", {job("a"), job("b"), job("c"), job("d")}, 1, R"(["a","b","c","d"])"},
        {"two new jobs, one tone", {job("e"), job("f"), job("d")}, 2, R"(["a","b","c","d","e","f"])"},
        {"a read new job is silent but stored", {job("g", true)}, 2, R"(["a","b","c","d","e","f","g"])"},
        {"other kinds and ids that are not text", {jobEvent(QStringLiteral("interest"), QStringLiteral("h")),
                                                   jobEvent(QStringLiteral("newListing"), QStringLiteral("i")),
                                                   jobEvent(QStringLiteral("newCandidate"), QStringLiteral("j")),
                                                   jobEvent(QStringLiteral("newJob"), 42)},
         2, R"(["a","b","c","d","e","f","g"])"},
        {"a job listed twice is stored once, with its later flag", {job("k", true), job("k")}, 3,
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
    // Nothing has switched the sound on yet, so not even a silent first list is stored.
    observe({job("a")});
    EXPECT_EQ(seen(), QStringLiteral("none"));

    setEnabled(true);
    observe({job("a")});
    AppForeground::instance().setForeground(false);
    // Here b is new and unread, and would sound in the foreground. It is not stored either, so the
    // list stays at a.
    observe({job("a"), job("b")});
    AppForeground::instance().setForeground(true);
    observe({job("a"), job("b")}, QStringLiteral("someone-else"));
    EXPECT_EQ(tones.plays, 0);
    EXPECT_EQ(seen(), QStringLiteral(R"(["a"])"));

    // Switching off and on again forgets the seen jobs: what exists then never sounds.
    setEnabled(false);
    observe({job("a"), job("b"), job("c")});
    EXPECT_EQ(seen(), QStringLiteral(R"(["a"])"));
    setEnabled(true);
    // The list is cleared by switching on, not by switching off: a was still stored after the
    // observation made while off.
    EXPECT_EQ(seen(), QStringLiteral("none"));
    observe({job("a"), job("b"), job("c")});
    EXPECT_EQ(tones.plays, 0);
    EXPECT_EQ(seen(), QStringLiteral(R"(["a","b","c"])"));
}
