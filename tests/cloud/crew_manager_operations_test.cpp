/*
 * Sends whole requests to the cloud service as different kinds of caller and compares each answer,
 * as code and message text, with what that caller's rights should give. The fixture supplies the
 * boat, the signed-in sessions and request builders; the class here adds task and editor payloads.
 * State lives in the server and carries over from one case to the next within a test, so requests
 * are built just before they are sent, with revisions read at that moment. Two tests also strip
 * columns from the database and restart the server, to see older data folders brought up to the
 * present layout.
 */
#include "tests/cloud/crew_membership_fixture.h"

#include <array>
#include <functional>
#include <vector>

namespace pelorin::test {

using cloud::Json;

namespace {

// Strangers, the admiral and a removed member all get this same text, so the answer does not tell
// them that the boat exists. The strings must match the service's code and message exactly, since
// they are compared whole.
const std::string kCrewOpNotFound = "NOT_FOUND: Shared boat not found.";
const std::string kCrewOpSuspended = "PERMISSION_DENIED: This account is suspended.";
// Crew members get this whatever task rights they hold: managing the crew goes by role, not by a
// permission key.
const std::string kCrewOpManagersOnly = "PERMISSION_DENIED: Only the owner or a captain can manage the crew.";

// Builds the refusal for one missing key: "maintenance.read" gives "PERMISSION_DENIED: This needs
// the maintenance.read permission."
std::string crewOpNeeds(const std::string& key)
{
    return "PERMISSION_DENIED: This needs the " + key + " permission.";
}

} // namespace

// GoogleTest makes a new object for each TEST_F, so nothing held in the fixture's members passes
// from one test to another. Of the helpers here only someTask calls the server; task and
// editorFields just build JSON.
class CrewManagerOperationsTest : public CrewMembershipTest {
protected:
    // All five fields are filled, the unused ones with empty strings, so that a createTask or
    // updateTask request differs between cases by its title alone.
    Json task(const std::string& title = "Check the bilge pump")
    {
        return Json{{"title", title}, {"notes", ""}, {"status", "open"}, {"dueDate", ""}, {"assigneeUid", ""}};
    }
    // The owner's first task, created when there is none, as listTasks gives it.
    Json someTask()
    {
        Json tasks = result(owner, {{"op", "listTasks"}, {"boatId", boatId}}).at("tasks");
        if (tasks.empty()) {
            // The createTask answer is dropped and the list read again, so callers get the same
            // shape whether the task was there before or not.
            result(owner, {{"op", "createTask"}, {"boatId", boatId}, {"task", task()}});
            tasks = result(owner, {{"op", "listTasks"}, {"boatId", boatId}}).at("tasks");
        }
        return tasks.at(0);
    }
    // Adds the full set of access editor fields to a request that already names its operation and
    // target.
    Json editorFields(Json data)
    {
        // update overwrites keys already present, so a case that wants another role or permission
        // map must set it after this call, as withPermissions does further down.
        data.update(Json{{"role", "crew"},
                         {"firstName", "Anna"},
                         {"lastName", "Pappa"},
                         {"phone", "+30 210 000 0000"},
                         {"crewTitle", "chef"},
                         {"customCrewTitle", ""},
                         {"permissions", wholeMap({"maintenance.read"})}});
        return data;
    }
};

// Every manager and task operation, and the roster's manager fields, for each kind of caller;
// each cell starts from the entries it needs.
TEST_F(CrewManagerOperationsTest, EachOperationAnswersEachKindOfCallerFromTheStoredRights)
{
    int fresh = 0;
    const std::string ok = "OK";
    struct Row {
        const char* op;
        // A builder rather than a finished request: it runs anew for each caller, since an earlier
        // caller may have removed the entry or raised its revision.
        std::function<Json()> data;
        // Matched by index with the callers array below, so a new kind of caller must take the
        // same place in both, and the array sizes must change together.
        std::array<std::string, 7> expected; // stranger, without, with, captain, owner, admiral, suspended
    };
    const std::vector<Row> rows = {
        {"invite",
         [&] {
             return Json{{"op", "invite"}, {"boatId", boatId}, {"email", "new-" + std::to_string(++fresh) + "@example.com"},
                 {"role", "crew"}, {"permissions", {{"maintenance.read", true}}}};
         },
         {kCrewOpNotFound, kCrewOpManagersOnly, kCrewOpManagersOnly, ok, ok, kCrewOpNotFound, kCrewOpSuspended}},
        {"updateInvite",
         [&] {
             // pendingInvite runs while the request is being built, so the invitation is there
             // before the caller under test acts on it.
             return editorFields(
                 Json{{"op", "updateInvite"}, {"boatId", boatId}, {"inviteId", pendingInvite("pending@example.com")}});
         },
         {kCrewOpNotFound, kCrewOpManagersOnly, kCrewOpManagersOnly, ok, ok, kCrewOpNotFound, kCrewOpSuspended}},
        {"cancelInvite",
         [&] { return Json{{"op", "cancelInvite"}, {"boatId", boatId}, {"inviteId", pendingInvite("cancel@example.com")}}; },
         {kCrewOpNotFound, kCrewOpManagersOnly, kCrewOpManagersOnly, ok, ok, kCrewOpNotFound, kCrewOpSuspended}},
        {"updateMember", [&] { return deckChange("updateMember"); },
         {kCrewOpNotFound, kCrewOpManagersOnly, kCrewOpManagersOnly, ok, ok, kCrewOpNotFound, kCrewOpSuspended}},
        {"revokeMember",
         [&] { return Json{{"op", "revokeMember"}, {"boatId", boatId}, {"memberId", deck.uid}, {"revision", deckRevision()}}; },
         {kCrewOpNotFound, kCrewOpManagersOnly, kCrewOpManagersOnly, ok, ok, kCrewOpNotFound, kCrewOpSuspended}},
        {"roster",
         [&] {
             // Both calls are made for their effect and their results dropped: the roster needs a
             // pending invitation and an entry for deck, or the manager view could not be told
             // from the crew view.
             pendingInvite("pending@example.com");
             deckRevision();
             return Json{{"op", "roster"}, {"boatId", boatId}};
         },
         {kCrewOpNotFound, "crew view", "crew view", "manager view", "manager view", kCrewOpNotFound, kCrewOpSuspended}},
        {"listTasks", [&] { return Json{{"op", "listTasks"}, {"boatId", boatId}}; },
         {kCrewOpNotFound, crewOpNeeds("maintenance.read"), ok, ok, ok, kCrewOpNotFound, kCrewOpSuspended}},
        {"createTask", [&] { return Json{{"op", "createTask"}, {"boatId", boatId}, {"task", task()}}; },
         {kCrewOpNotFound, crewOpNeeds("maintenance.create"), ok, ok, ok, kCrewOpNotFound, kCrewOpSuspended}},
        {"updateTask",
         [&] {
             // Read for each caller, because an update that succeeded for the caller before may
             // have left an older revision out of date.
             const Json current = someTask();
             return Json{{"op", "updateTask"}, {"boatId", boatId}, {"taskId", current.at("id")},
                 {"revision", current.at("revision")}, {"task", task("Check the bilge pump again")}};
         },
         {kCrewOpNotFound, crewOpNeeds("maintenance.update"), ok, ok, ok, kCrewOpNotFound, kCrewOpSuspended}},
        {"deleteTask",
         [&] {
             // The owner creates a task of its own for each caller, since a successful delete by
             // an earlier one takes its task away. The captain is refused in this row: the role
             // alone does not bring maintenance.delete.
             const Json created = result(owner, {{"op", "createTask"}, {"boatId", boatId}, {"task", task()}});
             return Json{{"op", "deleteTask"}, {"boatId", boatId}, {"taskId", created.at("id")},
                 {"revision", created.at("revision")}};
         },
         {kCrewOpNotFound, crewOpNeeds("maintenance.delete"), ok, crewOpNeeds("maintenance.delete"), ok, kCrewOpNotFound, kCrewOpSuspended}},
    };
    // Holds pointers to the fixture's sessions, so nothing is copied. The order is that of the
    // expected array: index 3 is the captain in both.
    const std::array<std::pair<const char*, IdentitySession*>, 7> callers = {{{"stranger", &stranger},
                                                                              {"without", &without},
                                                                              {"with", &with},
                                                                              {"captain", &captain},
                                                                              {"owner", &owner},
                                                                              {"admiral", &admiral},
                                                                              {"suspended", &suspended}}};

    for (const Row& row : rows) {
        for (std::size_t i = 0; i < callers.size(); ++i) {
            // Ten rows by seven callers make 70 requests, all against one server. The request is
            // complete, with its setup done by other sessions, before the call is made.
            const CloudReply reply = call(*callers[i].second, row.data());
            std::string seen = outcome(reply);
            // A plain OK would not tell the two roster answers apart, so it is replaced by the
            // view seen. Refusals keep their text and are compared as they are.
            if (seen == ok && std::string(row.op) == "roster") {
                // The manager fields: pending invitations, and the others' revisions and phones.
                const Json answer = reply.body.at("result");
                // Stays null when deck is not among the members; contains is then false and the
                // answer counts as a crew view.
                Json deckEntry;
                for (const Json& entry : answer.at("members")) {
                    if (entry.at("id") == deck.uid)
                        deckEntry = entry;
                }
                // All four signs are needed for a manager view. The check for an empty list comes
                // first, so at(0) is not reached when there are no invitations.
                const bool managerView = !answer.at("invites").empty() && deckEntry.contains("revision")
                    && deckEntry.contains("phone") && answer.at("invites").at(0).contains("revision");
                seen = managerView ? "manager view" : "crew view";
            }
            EXPECT_EQ(seen, row.expected[i]) << row.op << " by " << callers[i].first;
        }
    }
}

// A captain acts on crew entries, leaves them crew and hands out only rights he holds.
TEST_F(CrewManagerOperationsTest, ACaptainManagesCrewEntriesWithinHisOwnRights)
{
    // Rights the owner gave deck: a captain may keep them on him though he lacks them.
    result(owner, [&] {
        Json data = deckChange("updateMember");
        // Replaces the whole map that deckChange built. finances.read is the right the captain
        // lacks, and the cases below depend on deck already having it.
        data["permissions"] = wholeMap({"maintenance.read", "finances.read"});
        return data;
    }());
    // Made once and used by two cases. Both are refused, so the invitation is still there for the
    // second.
    const std::string captainInvite = pendingInvite("officer@example.com", "captain");
    // Wraps a finished request and sets the map last, so that it replaces the one from deckChange
    // or editorFields.
    const auto withPermissions = [&](Json data, std::initializer_list<const char*> granted) {
        data["permissions"] = wholeMap(granted);
        return data;
    };
    // Builds an edit that would make the given member a deckhand with the crew role. The same
    // request is refused when the captain sends it for mate and accepted from the owner at the
    // end.
    const auto editOf = [&](const IdentitySession& member) {
        // The entry may come without a revision, and 1 is then sent in its place. For the owner's
        // entry the expected answer is the refusal for owners, not the one for an outdated
        // revision.
        const Json entry = memberEntry(member.uid);
        return Json{{"op", "updateMember"},
                    {"boatId", boatId},
                    {"memberId", member.uid},
                    {"revision", entry.contains("revision") ? entry.at("revision") : Json(1)},
                    {"role", "crew"},
                    {"crewTitle", "deckhand"},
                    {"permissions", wholeMap({"maintenance.read"})}};
    };
    // The cases run in this order on the same data. Only the last two are accepted, and the checks
    // after the loop count on the refused ones having changed nothing.
    const struct {
        const char* what;
        std::function<Json()> data;
        std::string expected;
    } cases[] = {
        {"edit the owner", [&] { return editOf(owner); }, "PERMISSION_DENIED: The owner's entry cannot be changed."},
        {"edit another captain", [&] { return editOf(mate); }, "PERMISSION_DENIED: A captain manages crew entries only."},
        {"remove another captain",
         [&] { return Json{{"op", "revokeMember"}, {"boatId", boatId}, {"memberId", mate.uid}, {"revision", memberEntry(mate.uid).at("revision")}}; },
         "PERMISSION_DENIED: A captain manages crew entries only."},
        {"edit a captain's invitation",
         [&] { return editorFields(Json{{"op", "updateInvite"}, {"boatId", boatId}, {"inviteId", captainInvite}}); },
         "PERMISSION_DENIED: A captain manages crew entries only."},
        {"cancel a captain's invitation",
         [&] { return Json{{"op", "cancelInvite"}, {"boatId", boatId}, {"inviteId", captainInvite}}; },
         "PERMISSION_DENIED: A captain manages crew entries only."},
        {"make deck a captain",
         [&] {
             // The request is otherwise a normal edit of deck, so the new role is what gets it
             // refused.
             Json data = deckChange("updateMember");
             data["role"] = "captain";
             return data;
         },
         "PERMISSION_DENIED: Only the owner can make a captain."},
        {"invite a captain",
         [&] { return Json{{"op", "invite"}, {"boatId", boatId}, {"email", "second@example.com"}, {"role", "captain"}}; },
         "PERMISSION_DENIED: Only the owner can make a captain."},
        {"grant finances.delete to deck",
         [&] { return withPermissions(deckChange("updateMember"), {"maintenance.read", "finances.read", "finances.delete"}); },
         "PERMISSION_DENIED: A captain cannot grant finances.delete."},
        {"invite with finances.read",
         [&] {
             // deck may keep finances.read because the owner gave it to him, but on an invitation
             // the captain sends it is a new grant, and he does not hold it himself.
             return Json{{"op", "invite"}, {"boatId", boatId}, {"email", "cook@example.com"}, {"role", "crew"},
                 {"permissions", {{"maintenance.read", true}, {"finances.read", true}}}};
         },
         "PERMISSION_DENIED: A captain cannot grant finances.read."},
        {"grant finances.read on an invitation",
         [&] {
             // withPermissions goes outside editorFields, which would otherwise put its own map
             // back over the one under test.
             return withPermissions(
                 editorFields(Json{{"op", "updateInvite"}, {"boatId", boatId}, {"inviteId", pendingInvite("pending@example.com")}}),
                 {"finances.read"});
         },
         "PERMISSION_DENIED: A captain cannot grant finances.read."},
        {"edit deck keeping the owner's grant and adding his own",
         [&] { return withPermissions(deckChange("updateMember"), {"maintenance.read", "maintenance.update", "finances.read"}); },
         "OK"},
        {"invite crew with his own rights",
         [&] {
             // Both rights are the captain's own, so he may pass them on.
             return Json{{"op", "invite"}, {"boatId", boatId}, {"email", "cook@example.com"}, {"role", "crew"},
                 {"permissions", {{"maintenance.read", true}, {"documents.read", true}}}};
         },
         "OK"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(call(captain, c.data())), c.expected) << c.what;

    const Json deckNow = memberEntry(deck.uid);
    EXPECT_EQ(deckNow.at("phone"), "+30 690 000 0000");
    // Result of the one accepted edit: the owner had set maintenance.read and finances.read, and
    // the captain added maintenance.update. finances.delete, refused earlier, must not appear.
    EXPECT_EQ(deckNow.at("permissions"), wholeMap({"maintenance.read", "maintenance.update", "finances.read"}));
    // Neither the refused edit nor the refused removal touched mate.
    EXPECT_EQ(memberEntry(mate.uid).at("role"), "captain");
    // The owner may do what the captain may not.
    EXPECT_EQ(outcome(call(owner, editOf(mate))), "OK");
    // editOf sends the crew role, so the owner's edit takes mate down from captain.
    EXPECT_EQ(memberEntry(mate.uid).at("role"), "crew");

    // A captain's invitation to the owner's own address does not make the owner crew: it is not sent.
    EXPECT_EQ(outcome(call(captain,
                           {{"op", "invite"}, {"boatId", boatId}, {"email", "owner@example.com"}, {"role", "crew"}})),
              "ALREADY_EXISTS: This e-mail already belongs to a member of this boat.");
    EXPECT_EQ(result(owner, {{"op", "listInvites"}}).at("invites"), cloud::Json::array());
}

// Every member change carries the revision last read; one read before another change, or
// before a removal, is refused and changes nothing.
TEST_F(CrewManagerOperationsTest, AChangeReadBeforeAnotherIsRefused)
{
    const std::string stale = "FAILED_PRECONDITION: This crew member changed. Refresh the roster.";
    // Kept and sent again below, so that later requests carry a revision that was right once.
    const Json firstRead = deckChange("updateMember");
    ASSERT_EQ(outcome(call(owner, firstRead)), "OK");
    // An accepted change raises the revision by exactly one: if the request carried 1, the entry
    // now has 2 and a second request with 1 is out of date.
    EXPECT_EQ(memberEntry(deck.uid).at("revision"), firstRead.at("revision").get<qint64>() + 1);

    Json late = firstRead;
    // A number that appears nowhere else, so the phone check below would show if the refused edit
    // had been written.
    late["phone"] = "+30 699 999 9999";
    // The second editor is another person on purpose: the refusal goes by the revision and not by
    // who made the first change.
    EXPECT_EQ(outcome(call(captain, late)), stale);
    EXPECT_EQ(outcome(call(owner,
                           {{"op", "revokeMember"},
                            {"boatId", boatId},
                            {"memberId", deck.uid},
                            {"revision", firstRead.at("revision")}})),
              stale);
    EXPECT_EQ(memberEntry(deck.uid).at("phone"), "+30 690 000 0000");

    // Removed and invited again, the member never gets a revision read before.
    const qint64 beforeRemoval = memberEntry(deck.uid).at("revision");
    ASSERT_EQ(
        outcome(call(
            owner, {{"op", "revokeMember"}, {"boatId", boatId}, {"memberId", deck.uid}, {"revision", beforeRemoval}})),
        "OK");
    Json afterRemoval = deckChange("updateMember");
    // If numbering began again at 1 for a returning member, a few edits would bring it back to an
    // old value, and a request read before the removal would match again.
    EXPECT_GT(afterRemoval.at("revision").get<qint64>(), beforeRemoval);
    // Everything else in the request is current, so the old revision alone must cause the refusal.
    afterRemoval["revision"] = beforeRemoval;
    EXPECT_EQ(outcome(call(owner, afterRemoval)), stale);
}

// A removed member is gone from the roster and the boat list and meets the workspace as a
// stranger does.
TEST_F(CrewManagerOperationsTest, ARevokedMemberFindsTheWorkspaceNowhere)
{
    const qint64 revision = deckRevision();
    // An assertion, since the checks that follow mean nothing while deck is still a member.
    ASSERT_EQ(
        outcome(call(captain,
                     {{"op", "revokeMember"}, {"boatId", boatId}, {"memberId", deck.uid}, {"revision", revision}})),
        "OK");
    EXPECT_TRUE(memberEntry(deck.uid).is_null());
    EXPECT_EQ(result(deck, {{"op", "listBoats"}}).at("boats"), Json::array());
    // Covers the roster, tasks, the boat itself, its records and inviting. None may answer with a
    // missing permission, which would show the removed member that the boat is still there.
    const Json asked[] = {
        {{"op", "roster"}, {"boatId", boatId}},
        {{"op", "listTasks"}, {"boatId", boatId}},
        {{"op", "createTask"}, {"boatId", boatId}, {"task", task()}},
        {{"op", "getSharedBoat"}, {"boatId", boatId}},
        {{"op", "listRecords"}, {"boatId", boatId}, {"table", "maintenance_tasks"}},
        {{"op", "invite"}, {"boatId", boatId}, {"email", "friend@example.com"}, {"role", "crew"}},
    };
    for (const Json& data : asked)
        EXPECT_EQ(outcome(call(deck, data)), kCrewOpNotFound) << data.at("op");
}

// What an access editor may store: bounded names, a known title, every key as a boolean; the
// map is kept in map order whatever order it came in.
TEST_F(CrewManagerOperationsTest, TheEditorsFieldsAreCheckedAndTheMapKeptInItsOrder)
{
    // Holds the same keys and values as whole, inserted from last to first. This differs from
    // whole only because Json keeps the order of insertion.
    Json reversed = Json::object();
    const Json whole = wholeMap({"documents.read", "maintenance.read"});
    for (auto it = whole.rbegin(); it != whole.rend(); ++it)
        reversed[it.key()] = it.value();
    // 80 characters is the longest name accepted; the cases below add one "a" to reach 81 and be
    // refused.
    const std::string name80(80, 'a');
    const struct {
        const char* what;
        // Alters one otherwise valid request in place, so the expected message can be traced to
        // that change.
        std::function<void(Json&)> change;
        std::string expected;
    } cases[] = {
        {"names and custom title of 80", [&](Json& d) { d["firstName"] = name80; d["lastName"] = name80; d["crewTitle"] = "other"; d["customCrewTitle"] = name80; }, "OK"},
        {"a first name of 81", [&](Json& d) { d["firstName"] = name80 + "a"; }, "INVALID_ARGUMENT: firstName is too long."},
        {"a custom title of 81", [&](Json& d) { d["customCrewTitle"] = name80 + "a"; }, "INVALID_ARGUMENT: customCrewTitle is too long."},
        {"a phone of 41", [&](Json& d) { d["phone"] = std::string(41, '1'); }, "INVALID_ARGUMENT: phone is too long."},
        {"an unknown title", [&](Json& d) { d["crewTitle"] = "admiral"; }, "INVALID_ARGUMENT: crewTitle is not a crew title."},
        {"the owner's role", [&](Json& d) { d["role"] = "owner"; }, "INVALID_ARGUMENT: role must be crew or captain."},
        {"a map without every key", [&](Json& d) { d["permissions"].erase("data.export"); }, "INVALID_ARGUMENT: permissions must hold every permission."},
        {"a number for a right", [&](Json& d) { d["permissions"]["finances.read"] = 1; }, "INVALID_ARGUMENT: permissions must map names to true or false."},
        {"an unknown key", [&](Json& d) { d["permissions"]["boat.sell"] = false; }, "INVALID_ARGUMENT: permissions must map names to true or false."},
        {"a map in another order", [&](Json& d) { d["permissions"] = reversed; }, "OK"},
    };
    for (const auto& c : cases) {
        // Built again for each case, because the accepted first case raises the revision that a
        // reused request would still carry.
        Json data = deckChange("updateMember");
        c.change(data);
        EXPECT_EQ(outcome(call(owner, data)), c.expected) << c.what;
    }
    // Written by the last case, which sent the reversed map. An accepted case added after it would
    // change what is compared here.
    const Json stored = memberEntry(deck.uid).at("permissions");
    EXPECT_EQ(stored, whole);
    // The order is the service's own and not alphabetical: directory.read comes first and
    // data.export last. In the reversed map these two had changed places.
    EXPECT_EQ(stored.begin().key(), "directory.read");
    EXPECT_EQ((--stored.end()).key(), "data.export");

    // An invitation changed by its editor reads back the same way.
    const std::string inviteId = pendingInvite("pending@example.com");
    Json change = editorFields(Json{{"op", "updateInvite"}, {"boatId", boatId}, {"inviteId", inviteId}});
    // Set after editorFields, whose own map would otherwise be sent.
    change["permissions"] = reversed;
    ASSERT_EQ(outcome(call(owner, change)), "OK");
    const Json invite = result(owner, {{"op", "roster"}, {"boatId", boatId}}).at("invites").at(0);
    EXPECT_EQ(invite.at("permissions"), whole);
    EXPECT_EQ(invite.at("crewTitle"), "chef");
    // One edit takes the invitation from revision 1 to 2, though the updateInvite request itself
    // carries no revision.
    EXPECT_EQ(invite.at("revision"), 2);
    EXPECT_EQ(invite.at("active"), false);
}

// A data folder from before member changes kept a member's contact fields only on the
// invitation he accepted; after a restart they are the member's, at his first revision.
TEST_F(CrewManagerOperationsTest, AStoreFromBeforeMemberChangesKeepsItsMembersContactFields)
{
    const IdentitySession cook = signIn("cook@example.com");
    // The name and phone are given here and nowhere else, so finding them on the member later
    // shows that they were carried over from the invitation.
    result(owner,
           {{"op", "invite"},
            {"boatId", boatId},
            {"email", "cook@example.com"},
            {"role", "crew"},
            {"firstName", "Maria"},
            {"lastName", "Galani"},
            {"phone", "+30 697 000 0000"},
            {"crewTitle", "chef"}});
    const std::string inviteId = result(cook, {{"op", "listInvites"}}).at("invites").at(0).at("id");
    result(cook, {{"op", "acceptInvite"}, {"inviteId", inviteId}});
    // Takes the running store back to the older layout. The contact columns go from crew_members,
    // while crew_invites loses only its revision and so remains the source to fill them from.
    server->service().store().withDatabase([](Database& db) {
        db.executeScript(QStringLiteral(
            "ALTER TABLE crew_members DROP COLUMN revision; ALTER TABLE crew_members DROP COLUMN email;"
            " ALTER TABLE crew_members DROP COLUMN first_name; ALTER TABLE crew_members DROP COLUMN last_name;"
            " ALTER TABLE crew_members DROP COLUMN phone; ALTER TABLE crew_invites DROP COLUMN revision;"));
        // Such a folder had no layout version either.
        db.setUserVersion(0);
    });
    // Must come after the columns are dropped: the store is brought up to date when the server
    // starts again, and the reads below need the restored columns.
    server->restart();

    const Json entry = memberEntry(cook.uid);
    EXPECT_EQ(entry.at("email"), "cook@example.com");
    EXPECT_EQ(entry.at("firstName"), "Maria");
    EXPECT_EQ(entry.at("lastName"), "Galani");
    EXPECT_EQ(entry.at("phone"), "+30 697 000 0000");
    EXPECT_EQ(entry.at("revision"), 1);
    // The revision is written out as 1 to show that the value given by the upgrade is a working
    // one, which a removal can be based on.
    EXPECT_EQ(
        outcome(call(owner, {{"op", "revokeMember"}, {"boatId", boatId}, {"memberId", cook.uid}, {"revision", 1}})),
        "OK");
}

// An invitation names the boat's owner, whether he or a captain sent it, also in a data folder
// from before the owner's e-mail was kept with the workspace.
TEST_F(CrewManagerOperationsTest, AnInvitationNamesTheBoatsOwnerWhoeverSentIt)
{
    const IdentitySession cook = signIn("cook@example.com");
    const Json fromCaptain{{"op", "invite"}, {"boatId", boatId}, {"email", "cook@example.com"}, {"role", "crew"}};
    ASSERT_EQ(outcome(call(captain, fromCaptain)), "OK");
    // Sets the two invitations a second apart, so that their order in the list does not hang on
    // equal times.
    time().advance(std::chrono::seconds(1));
    const std::string other
        = result(owner, {{"op", "createBoat"}, {"requestId", "boat-2"}, {"name", "Galini"}}).at("id");
    ASSERT_EQ(
        outcome(call(owner, {{"op", "invite"}, {"boatId", other}, {"email", "cook@example.com"}, {"role", "crew"}})),
        "OK");

    // Gives one line per invitation, boat name and owner's address, in the order listInvites
    // returns them.
    const auto senders = [&] {
        std::vector<std::string> shown;
        // Held in a variable because at returns a reference into the answer: looping straight over
        // the temporary would leave that reference dangling.
        const Json answer = result(cook, {{"op", "listInvites"}});
        for (const Json& invite : answer.at("invites"))
            shown.push_back(invite.at("boatName").get<std::string>() + " "
                            + invite.at("ownerEmail").get<std::string>());
        return shown;
    };
    // The captain sent the first invitation and the owner the second, yet both lines must show the
    // owner's address.
    const std::vector<std::string> expected{"Thalassa owner@example.com", "Galini owner@example.com"};
    EXPECT_EQ(senders(), expected);

    server->service().store().withDatabase([](Database& db) {
        db.executeScript(QStringLiteral("ALTER TABLE crew_workspaces DROP COLUMN owner_email;"));
        // Such a folder had no layout version either.
        db.setUserVersion(0);
    });
    server->restart();
    // The same list must come back although the column was dropped, so the owner's address has to
    // be found again from what the store still holds.
    EXPECT_EQ(senders(), expected);
    // The responses still go to whoever sent the invitation.
    const std::string inviteId = result(cook, {{"op", "listInvites"}}).at("invites").at(0).at("id");
    result(cook, {{"op", "acceptInvite"}, {"inviteId", inviteId}});
    const Json responses = result(captain, {{"op", "listInviteResponses"}}).at("responses");
    // Stops the test here when the list is empty, before the first element is read.
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].at("email"), "cook@example.com");
}

} // namespace pelorin::test
