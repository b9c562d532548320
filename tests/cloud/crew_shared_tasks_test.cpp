/*
 * Exercises a boat's shared tasks through requests sent by crew members with different rights,
 * comparing each answer's text with the expected one. The set-up adds two members to those of the
 * base fixture, and small helpers build task values and requests for the tests. Most checks follow
 * the same path: the owner lists the tasks, the id and revision from that list go into a change,
 * and the answer or a fresh list shows what happened. The tests address tasks by list position, so
 * they depend on creation order and on edits leaving that order alone.
 */
#include "tests/cloud/crew_membership_fixture.h"

namespace pelorin::test {

using cloud::Json;

// Keeps the base fixture's owner, captain and other sessions in use and adds two members whose
// maintenance rights differ, so a refusal can be traced to one missing right.
class CrewSharedTasksTest : public CrewMembershipTest {
protected:
    void SetUp() override
    {
        // Must come first: the sign-ins and joins below use the base fixture's helpers, which need
        // its set-up done.
        CrewMembershipTest::SetUp();
        reader = signIn("reader@example.com");
        editor = signIn("editor@example.com");
        joinAs(reader, "reader@example.com", "crew", Json{{"maintenance.read", true}});
        // The delete right is left out on purpose of the case table below, which expects this
        // member to create and update but be refused on removal.
        joinAs(editor, "editor@example.com", "crew",
               Json{{"maintenance.read", true}, {"maintenance.create", true}, {"maintenance.update", true}});
    }
    // Fills in all five fields, because a task lacking one is refused, as the case without notes
    // shows. Tests then alter single fields of this valid base.
    static Json task(const std::string& title, const std::string& assignee = "")
    {
        return Json{{"title", title}, {"notes", ""}, {"status", "open"}, {"dueDate", ""}, {"assigneeUid", assignee}};
    }
    Json create(const IdentitySession& by, const Json& values)
    {
        return result(by, {{"op", "createTask"}, {"boatId", boatId}, {"task", values}});
    }
    Json tasks() { return result(owner, {{"op", "listTasks"}, {"boatId", boatId}}).at("tasks"); }
    // Only builds the request; the caller sends it through call or result. The id and revision
    // come from the task as it was read, so passing an older copy produces a stale change.
    Json update(const Json& current, const Json& values)
    {
        return Json{{"op", "updateTask"},
                    {"boatId", boatId},
                    {"taskId", current.at("id")},
                    {"revision", current.at("revision")},
                    {"task", values}};
    }

    IdentitySession reader, editor;
};

// The maintenance rights decide who reads, adds, edits and removes; the owner needs none.
TEST_F(CrewSharedTasksTest, TheMaintenanceRightsDecideEachTaskOperation)
{
    const std::string created = create(owner, task("Service the winch")).at("id");
    // Reads as the owner, so a fresh revision is available even when the caller under test may not
    // list tasks. A refusal then comes from the missing right and not from an old revision.
    const auto current = [&] { return tasks().at(0); };
    const struct {
        const char* who;
        IdentitySession* caller;
        std::string list, add, edit, remove;
    } cases[] = {
        {"a reader", &reader, "OK", "PERMISSION_DENIED: This needs the maintenance.create permission.",
         "PERMISSION_DENIED: This needs the maintenance.update permission.",
         "PERMISSION_DENIED: This needs the maintenance.delete permission."},
        {"an editor without delete", &editor, "OK", "OK", "OK",
         "PERMISSION_DENIED: This needs the maintenance.delete permission."},
        {"a member without read", &without, "PERMISSION_DENIED: This needs the maintenance.read permission.",
         "PERMISSION_DENIED: This needs the maintenance.create permission.",
         "PERMISSION_DENIED: This needs the maintenance.update permission.",
         "PERMISSION_DENIED: This needs the maintenance.delete permission."},
    };
    // The cases share one task and run in order. Its revision starts at 1, stays there through the
    // reader's refusals, becomes 2 with the editor's edit, and stays 2 for the member without
    // read.
    for (const auto& c : cases) {
        EXPECT_EQ(outcome(call(*c.caller, {{"op", "listTasks"}, {"boatId", boatId}})), c.list) << c.who;
        EXPECT_EQ(outcome(call(*c.caller, {{"op", "createTask"}, {"boatId", boatId}, {"task", task("By a member")}})),
                  c.add)
            << c.who;
        EXPECT_EQ(outcome(call(*c.caller, update(current(), task("Service the winch today")))), c.edit) << c.who;
        // Read again because the edit just above may have succeeded and raised the revision;
        // deleting with the earlier one would be refused as stale.
        const Json now = current();
        EXPECT_EQ(
            outcome(call(
                *c.caller,
                {{"op", "deleteTask"}, {"boatId", boatId}, {"taskId", created}, {"revision", now.at("revision")}})),
            c.remove)
            << c.who;
    }
    const Json now = current();
    EXPECT_EQ(now.at("id"), created);
    EXPECT_EQ(now.at("title"), "Service the winch today");
    EXPECT_EQ(
        outcome(call(
            owner, {{"op", "deleteTask"}, {"boatId", boatId}, {"taskId", created}, {"revision", now.at("revision")}})),
        "OK");
    // Of the three create attempts only the editor's succeeds, so there were two tasks, and the
    // owner's delete leaves one.
    EXPECT_EQ(tasks().size(), 1u) << "the editor's own task stays";
}

// What a task may hold, as the editor sends it.
TEST_F(CrewSharedTasksTest, ATasksValuesAreCheckedAndKeptAsSent)
{
    // Each case changes one thing in an otherwise valid task, so the expected message can only
    // stem from that change. The accepted case also leaves a task behind, which the steps after
    // the loop count on.
    const struct {
        const char* what;
        Json values;
        std::string expected;
    } cases[] = {
        {"a title of blanks", task("   "), "INVALID_ARGUMENT: A task needs a title."},
        {"a title of 161", task(std::string(161, 't')), "INVALID_ARGUMENT: The task title is too long or not readable."},
        {"a title on two lines", task("Bilge\npump"), "INVALID_ARGUMENT: The task title is too long or not readable."},
        {"notes of 4001", [] { Json t = task("Notes"); t["notes"] = std::string(4001, 'n'); return t; }(),
         "INVALID_ARGUMENT: The task notes are too long."},
        {"an unknown status", [] { Json t = task("Status"); t["status"] = "started"; return t; }(),
         "INVALID_ARGUMENT: task.status must be open, in_progress or done."},
        {"a day that does not exist", [] { Json t = task("Due"); t["dueDate"] = "2026-02-30"; return t; }(),
         "INVALID_ARGUMENT: task.dueDate must be a date from 2000-01-01 to 2100-01-01."},
        {"a day before 2000", [] { Json t = task("Due"); t["dueDate"] = "1999-12-31"; return t; }(),
         "INVALID_ARGUMENT: task.dueDate must be a date from 2000-01-01 to 2100-01-01."},
        {"a date in another form", [] { Json t = task("Due"); t["dueDate"] = "2026-5-1"; return t; }(),
         "INVALID_ARGUMENT: task.dueDate must be a date from 2000-01-01 to 2100-01-01."},
        {"a field missing", [] { Json t = task("Missing"); t.erase("notes"); return t; }(), "INVALID_ARGUMENT: task.notes must be a text."},
        {"a field too many", [] { Json t = task("Extra"); t["priority"] = "high"; return t; }(),
         "INVALID_ARGUMENT: task holds an unknown field priority."},
        {"the last day allowed", [] { Json t = task("Far ahead"); t["dueDate"] = "2100-01-01"; return t; }(), "OK"},
    };
    // Sent as the owner, who needs no maintenance right, so the answers depend on the values
    // alone.
    for (const auto& c : cases)
        EXPECT_EQ(outcome(call(owner, {{"op", "createTask"}, {"boatId", boatId}, {"task", c.values}})), c.expected)
            << c.what;
    // Stops the test here if the count is off, since the task created next is read at index 1,
    // behind the accepted one at index 0.
    ASSERT_EQ(tasks().size(), 1u) << "only the last case is kept";

    // The outer blanks are trimmed from the title but kept in the notes, along with the line
    // break, as the final comparison shows.
    Json dated = task("  Antifouling  ");
    dated["notes"] = "  two coats,\n  then dry  ";
    dated["status"] = "in_progress";
    dated["dueDate"] = "2026-05-01";
    const Json answer = create(owner, dated);
    EXPECT_EQ(answer.at("revision"), 1);
    // Differs from the stored task only in its due date: an empty text removes the date that was
    // set.
    Json cleared = dated;
    cleared["dueDate"] = "";
    const Json afterEdit = result(owner, update(tasks().at(1), cleared));
    EXPECT_EQ(afterEdit, (Json{{"id", answer.at("id")}, {"revision", 2}}));
    // Compares the whole object, so a field added to the listed task also fails here and needs
    // adding to the expectation.
    EXPECT_EQ(tasks().at(1),
              (Json{{"id", answer.at("id")},
                    {"title", "Antifouling"},
                    {"notes", "  two coats,\n  then dry  "},
                    {"status", "in_progress"},
                    {"dueDate", ""},
                    {"assigneeUid", ""},
                    {"revision", 2}}));
}

// Only the owner or a captain chooses whom a task is for, among the owner and the members;
// anyone else keeps the assignee the task has.
TEST_F(CrewSharedTasksTest, OnlyAManagerAssignsATaskAndOnlyToTheCrew)
{
    const std::string assignOnly = "PERMISSION_DENIED: Only the owner or a captain can assign tasks.";
    // Assigning a task to oneself counts as assigning too, so the create right is not enough.
    EXPECT_EQ(outcome(call(editor, {{"op", "createTask"}, {"boatId", boatId}, {"task", task("Mine", editor.uid)}})),
              assignOnly);
    // The captain may assign, so this request gets as far as the check on who the assignee is and
    // fails there instead.
    EXPECT_EQ(
        outcome(call(captain, {{"op", "createTask"}, {"boatId", boatId}, {"task", task("Anyone", stranger.uid)}})),
        "INVALID_ARGUMENT: The assignee is not in this crew.");
    // Becomes index 0, and the owner's task below becomes index 1; the refused attempt between
    // them adds nothing. These are assertions because the later steps rely on both positions.
    ASSERT_EQ(outcome(call(captain,
                           {{"op", "createTask"}, {"boatId", boatId}, {"task", task("For the editor", editor.uid)}})),
              "OK");
    ASSERT_EQ(
        outcome(call(editor, {{"op", "createTask"}, {"boatId", boatId}, {"task", task("For the owner", owner.uid)}})),
        assignOnly);
    ASSERT_EQ(
        outcome(call(owner, {{"op", "createTask"}, {"boatId", boatId}, {"task", task("For the owner", owner.uid)}})),
        "OK");

    // Names the assignee the task already has, so only the status differs and the editor's update
    // right suffices.
    Json started = task("For the editor", editor.uid);
    started["status"] = "in_progress";
    EXPECT_EQ(outcome(call(editor, update(tasks().at(0), started))), "OK") << "the assignee kept as it was";
    // An empty assignee on a task that has one is a change of assignee, not a field left alone.
    EXPECT_EQ(outcome(call(editor, update(tasks().at(0), task("For the editor")))), assignOnly) << "unassigned by crew";
    EXPECT_EQ(outcome(call(editor, update(tasks().at(0), task("For the editor", reader.uid)))), assignOnly);
    EXPECT_EQ(outcome(call(captain, update(tasks().at(0), task("For the reader", reader.uid)))), "OK");
    EXPECT_EQ(tasks().at(0).at("assigneeUid"), reader.uid);

    // A member who leaves stays on the tasks he had, but no task can be given to him again.
    ASSERT_EQ(outcome(call(owner,
                           {{"op", "revokeMember"},
                            {"boatId", boatId},
                            {"memberId", reader.uid},
                            {"revision", memberEntry(reader.uid).at("revision")}})),
              "OK");
    EXPECT_EQ(tasks().at(0).at("assigneeUid"), reader.uid);
    // Even the owner is refused, because the assignee is checked against the crew as it is now,
    // while the task at index 0 keeps the former member.
    EXPECT_EQ(outcome(call(owner, update(tasks().at(1), task("For the owner", reader.uid)))),
              "INVALID_ARGUMENT: The assignee is not in this crew.");
}

// Changes carry the revision last read; a change read before another is refused, and a
// removed task is not found.
TEST_F(CrewSharedTasksTest, AStaleOrMissingTaskIsRefused)
{
    create(owner, task("Fill the water tanks"));
    // Kept as an old copy: it holds revision 1, the editor's update raises the task to 2, and both
    // later requests built from this copy are refused.
    const Json firstRead = tasks().at(0);
    ASSERT_EQ(outcome(call(editor, update(firstRead, task("Fill the water tanks full")))), "OK");
    const std::string stale = "FAILED_PRECONDITION: This task changed. Refresh the tasks.";
    EXPECT_EQ(outcome(call(captain, update(firstRead, task("Fill the tanks")))), stale);
    EXPECT_EQ(outcome(call(owner,
                           {{"op", "deleteTask"},
                            {"boatId", boatId},
                            {"taskId", firstRead.at("id")},
                            {"revision", firstRead.at("revision")}})),
              stale);
    // Shows that the refused update and delete left the editor's text in place.
    EXPECT_EQ(tasks().at(0).at("title"), "Fill the water tanks full");

    const Json now = tasks().at(0);
    ASSERT_EQ(
        outcome(call(
            owner,
            {{"op", "deleteTask"}, {"boatId", boatId}, {"taskId", now.at("id")}, {"revision", now.at("revision")}})),
        "OK");
    // Uses the revision that was current just before the delete, so the answer is about the
    // missing task and not a stale revision.
    EXPECT_EQ(outcome(call(owner, update(now, task("Again")))), "NOT_FOUND: Task not found.");
}

// Deleting the shared boat takes its tasks with it.
TEST_F(CrewSharedTasksTest, DeletingTheBoatRemovesItsTasks)
{
    // Without a task in the table beforehand, the zero count below would prove nothing.
    create(owner, task("Winterise the engine"));
    ASSERT_EQ(outcome(call(owner, {{"op", "deleteBoat"}, {"boatId", boatId}})), "OK");
    // Counts in the database itself, because listing fails once the boat is gone and could not
    // reveal leftover rows. The count has no boat filter, so it covers the whole table.
    const SqlValue left = server->service().store().withDatabase(
        [](Database& db) { return db.scalar(QStringLiteral("SELECT count(*) FROM crew_tasks")); });
    EXPECT_EQ(left.toInt(), 0);
    EXPECT_EQ(outcome(call(owner, {{"op", "listTasks"}, {"boatId", boatId}})), "NOT_FOUND: Shared boat not found.");
}

} // namespace pelorin::test
