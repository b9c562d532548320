/*
 * Checks how a boat's muster plan is kept in the preferences and read back, and how crew members
 * are filtered and named. Each saved value has its own key, made of a fixed prefix, the user's uid
 * or "local", the boat's id and the kind or field. MusterPlanStore works out that user part from
 * CurrentUser, so signing in or out between two calls changes which plan they reach. The tests
 * often write or read raw keys beside the store's own methods, which pins the key names and
 * formats that plans already on a device depend on.
 */
#include "app/account/current_user.h"
#include "app/core/preferences.h"
#include "app/safety/muster_kinds.h"
#include "app/safety/muster_plan.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

class MusterPlanTest : public test::TestEnvironment {
protected:
    // Parses one member from a literal; the table of names below uses it for each row.
    static JsonValue member(const char* json) { return JsonValue::parse(QByteArray(json)); }
};

} // namespace

TEST_F(MusterPlanTest, KeysBelongToTheSignedInUserAndBoatOrToLocalWhenNobodyIsSignedIn)
{
    // Boat 8 is used here and boat 7 after the sign-in, so the signed-out load of boat 7 at the
    // end cannot meet this text.
    MusterPlanStore::saveDuty(8, QStringLiteral("fire"), QStringLiteral("Nobody signed in"));
    EXPECT_EQ(Preferences::instance().getString(QStringLiteral("muster_v1_local_8_fire")),
              QStringLiteral("Nobody signed in"));
    CurrentUser::instance().setSignedIn(QStringLiteral("uid-1"), QStringLiteral("a@example.com"));

    time().setNow(QDateTime(QDate(2026, 5, 2), QTime(9, 30, 15, 120)));
    // The call returns the very stamp it stores under saved_at. The duty itself is stored as
    // typed, with its leading blanks and line break.
    EXPECT_EQ(MusterPlanStore::saveDuty(7, QStringLiteral("fire"), QStringLiteral("  Skipper: extinguisher\n")),
              QStringLiteral("2026-05-02T09:30:15.120"));
    EXPECT_EQ(Preferences::instance().getString(QStringLiteral("muster_v1_uid-1_7_fire")),
              QStringLiteral("  Skipper: extinguisher\n"));
    EXPECT_EQ(Preferences::instance().getString(QStringLiteral("muster_v1_uid-1_7_saved_at")),
              QStringLiteral("2026-05-02T09:30:15.120"));
    // Another account on the same device sees nothing of it.
    CurrentUser::instance().setSignedOut();
    // The same boat id now leads to the keys with "local", where nothing was saved for boat 7, so
    // both the duty and the save time are missing.
    const MusterPlan local = MusterPlanStore::load(7);
    EXPECT_EQ(local.duties.value(QStringLiteral("fire")), QString());
    EXPECT_FALSE(local.savedAt);
}

TEST_F(MusterPlanTest, AFirstOpeningHasNothingAndBrokenCopiesReadAsEmpty)
{
    const MusterPlan fresh = MusterPlanStore::load(3);
    // A fresh plan has an entry for each of the four kinds. The size is asserted because value()
    // would return the same empty text for a missing key.
    ASSERT_EQ(fresh.duties.size(), 4);
    for (const MusterKind& kind : musterKinds())
        EXPECT_EQ(fresh.duties.value(kind.key), QString()) << kind.key.toStdString();
    EXPECT_TRUE(fresh.assignees.isEmpty());
    EXPECT_TRUE(fresh.crew.empty());
    EXPECT_FALSE(fresh.savedAt || fresh.crewUpdated || fresh.vesselType);

    Preferences& store = Preferences::instance();
    // The array is cut off in the middle, as an incomplete write would leave it. Loading must give
    // an empty crew and not throw.
    store.setString(QStringLiteral("muster_v1_local_3_crew_cache"), QStringLiteral("[{\"id\":\"a\""));
    store.setString(QStringLiteral("muster_v1_local_3_assignees_fire"), QStringLiteral("not json"));
    store.setString(QStringLiteral("muster_v1_local_3_assignee_fire"), QStringLiteral("legacy"));
    // An empty stored text counts as no vessel type, so callers have a single case to handle.
    store.setString(QStringLiteral("muster_v1_local_3_vessel_type"), QString());
    const MusterPlan broken = MusterPlanStore::load(3);
    EXPECT_TRUE(broken.crew.empty());
    // A present but broken array wins over the older key: no assignees at all.
    EXPECT_EQ(broken.assignees.value(QStringLiteral("fire")), QStringList());
    EXPECT_FALSE(broken.vesselType);
}

TEST_F(MusterPlanTest, TheOlderSingleAssigneeIsReadUntilTheFirstChangeWritesTheArray)
{
    // The older key is singular, "assignee", and holds a bare id; the newer one is "assignees" and
    // holds a JSON array. The bare id m1 is read as a list of one.
    Preferences::instance().setString(QStringLiteral("muster_v1_local_3_assignee_mob"), QStringLiteral("m1"));
    EXPECT_EQ(MusterPlanStore::load(3).assignees.value(QStringLiteral("mob")), QStringList{QStringLiteral("m1")});

    // A repeated id is dropped and the first position kept: m1, m2, m1 becomes m1, m2. The cleaned
    // list is what is stored and what the caller gets back.
    EXPECT_EQ(MusterPlanStore::saveAssignees(3, QStringLiteral("mob"),
                                             {QStringLiteral("m1"), QStringLiteral("m2"), QStringLiteral("m1")}),
              (QStringList{QStringLiteral("m1"), QStringLiteral("m2")}));
    EXPECT_EQ(Preferences::instance().getString(QStringLiteral("muster_v1_local_3_assignees_mob")),
              QStringLiteral(R"(["m1","m2"])"));
    // The older key is not removed by the save, so it still holds m1 for the next step.
    EXPECT_EQ(Preferences::instance().getString(QStringLiteral("muster_v1_local_3_assignee_mob")),
              QStringLiteral("m1"));
    // Clearing the list must be remembered as an empty array. If the key were simply missing, the
    // older key would be read again and m1 would come back.
    MusterPlanStore::saveAssignees(3, QStringLiteral("mob"), {});
    EXPECT_EQ(MusterPlanStore::load(3).assignees.value(QStringLiteral("mob")), QStringList());
}

TEST_F(MusterPlanTest, TheRosterCopyKeepsActiveCrewWithoutTheOwner)
{
    // Of these six entries the owner, the captain with active false and the bare text are dropped.
    // A member without an active field stays, and so does one whose active is the text "no": it
    // takes a real JSON false to count as having left.
    const JsonValue answer = JsonValue::parse(
        R"([{"id":"o","role":"owner","active":true},{"id":"a","role":"crew","active":true,"firstName":"Anna"},)"
        R"({"id":"b","role":"captain","active":false},{"id":"c","role":"crew"},"stray",{"id":"d","active":"no"}])");
    const std::vector<JsonValue> kept = musterRosterMembers(answer);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(musterMemberId(kept[0]), QStringLiteral("a"));
    EXPECT_EQ(musterMemberId(kept[1]), QStringLiteral("c"));
    EXPECT_EQ(musterMemberId(kept[2]), QStringLiteral("d"));

    time().setNow(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    // The clock stands at a whole second, and the stamp still has three digits of milliseconds, so
    // all stamps keep the same form.
    EXPECT_EQ(MusterPlanStore::saveRoster(9, kept, QStringLiteral("Sailing yacht")),
              QStringLiteral("2026-01-02T03:04:05.000"));
    const MusterPlan plan = MusterPlanStore::load(9);
    ASSERT_EQ(plan.crew.size(), 3u);
    EXPECT_EQ(plan.crew[0].value(QStringLiteral("firstName")).toString(), QStringLiteral("Anna"));
    EXPECT_EQ(plan.crewUpdated, QStringLiteral("2026-01-02T03:04:05.000"));
    EXPECT_EQ(plan.vesselType, QStringLiteral("Sailing yacht"));
}

TEST_F(MusterPlanTest, AMemberIsNamedByNameElseEmailElseCrewMember)
{
    // Names are trimmed before they are joined, so a blank first name leaves no space in front of
    // the last. A null counts as missing, the email is used when both names are, and the id is
    // never shown. Markup in an email comes back unchanged, so a label showing it must treat it as
    // plain text.
    const struct {
        const char* member;
        const char* name;
    } cases[] = {
        {R"({"firstName":" Eleni ","lastName":"Vlachou","email":"e@x.gr"})", "Eleni Vlachou"},
        {R"({"firstName":"  ","lastName":"Vlachou"})", "Vlachou"},
        {R"({"firstName":null,"lastName":null,"email":"e@x.gr"})", "e@x.gr"},
        {R"({"email":"<b>bold</b>"})", "<b>bold</b>"},
        {R"({"id":"x"})", "Crew member"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(musterMemberName(member(c.member)), QString::fromUtf8(c.name)) << c.member;
}
