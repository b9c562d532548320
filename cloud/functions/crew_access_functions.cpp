/*
 * Answers every crew workspace operation behind one callable function. A call passes through
 * dispatch, which identifies the caller, looks the operation up in a fixed table, applies the
 * table's check and runs the entry, either here or in one of the helper objects built on the same
 * store. Listing, creating and deleting workspaces are done here; deletion also makes the other
 * crew parts drop their rows inside its transaction. Rights that depend on a workspace are not
 * known to the table, so the operations must check them themselves.
 */
#include "cloud/functions/crew_access_functions.h"

#include "cloud/callable_error.h"
#include "cloud/functions/crew_arguments.h"
#include "cloud/functions/crew_manifest_functions.h"
#include "cloud/functions/crew_member_store.h"
#include "cloud/functions/marivo_chat_functions.h"
#include "cloud/server_support.h"

namespace pelorin::cloud {

namespace {

// Keeps NULL apart from an empty text: NULL becomes JSON null, while a stored empty text stays an
// empty string.
Json crewTextOrNull(const SqlValue& value)
{
    return value.isNull() ? Json(nullptr) : Json(value.toText().toStdString());
}

Json crewPermissions(const SqlValue& stored)
{
    // Parsing runs with exceptions off, so broken text gives a discarded value rather than a
    // throw. That value, like an array or a number, is not an object and becomes an empty map, so
    // one bad row cannot fail the whole listing.
    const Json permissions = Json::parse(stored.toText().toStdString(), nullptr, false);
    return permissions.is_object() ? permissions : Json::object();
}

} // namespace

// Members are initialised in the order the header declares them, not in the order written here.
// m_sharedBoat is given m_charterMeters, so the header must keep m_charterMeters declared before
// it.
CrewAccessFunctions::CrewAccessFunctions(CloudStore& store)
    : m_store(store), m_invitations(store), m_roster(store), m_charterMeters(store), m_records(store),
      m_attachments(store), m_profile(store), m_sharedBoat(store, m_charterMeters), m_changes(store), m_tasks(store)
{
}

void CrewAccessFunctions::registerIn(FunctionRegistry& functions)
{
    // The registered handler captures this object by pointer, so the object must stay at its
    // address and outlive every call the registry makes.
    functions.add("crewAccess", [this](const CallContext& call) { return dispatch(call); });
}

// The table is built once, on the first call, and is shared by all instances. Its entries are
// lambdas without captures, because Operation holds a plain function pointer; each one receives
// the instance to work on as its first argument. A new operation needs an entry here with the
// check that dispatch applies before running it.
const std::map<std::string, CrewAccessFunctions::Operation, std::less<>>& CrewAccessFunctions::operations()
{
    using Check = CallerCheck;
    static const std::map<std::string, Operation, std::less<>> table{
        {"listBoats",
         {Check::SignedIn,
          [](CrewAccessFunctions& crew, const VerifiedCaller& caller, const CallContext&) {
        return crew.listBoats(caller);
          }}},
        {"createBoat",
         {Check::SignedIn,
          [](CrewAccessFunctions& crew, const VerifiedCaller& caller, const CallContext& call) {
        return crew.createBoat(caller, call.data);
          }}},
        {"deleteBoat",
         {Check::SignedIn,
          [](CrewAccessFunctions& crew, const VerifiedCaller& caller, const CallContext& call) {
        return crew.deleteBoat(caller, call.data);
          }}},
        {"invite",
         {Check::SignedIn,
          [](CrewAccessFunctions& crew, const VerifiedCaller& caller, const CallContext& call) {
        return crew.m_invitations.invite(caller, call.data);
          }}},
        {"listInvites",
         {Check::SignedIn,
          [](CrewAccessFunctions& crew, const VerifiedCaller& caller, const CallContext&) {
        return crew.m_invitations.listInvites(caller);
          }}},
        {"acceptInvite",
         {Check::SignedIn,
          [](CrewAccessFunctions& crew, const VerifiedCaller& caller, const CallContext& call) {
        // Accepting and declining share one method; the flag is true for accept and false for
        // decline.
        return crew.m_invitations.answer(caller, call.data, true);
          }}},
        {"declineInvite",
         {Check::SignedIn,
          [](CrewAccessFunctions& crew, const VerifiedCaller& caller, const CallContext& call) {
        return crew.m_invitations.answer(caller, call.data, false);
          }}},
        {"listInviteResponses",
         {Check::SignedIn,
          [](CrewAccessFunctions& crew, const VerifiedCaller& caller, const CallContext&) {
        return crew.m_invitations.listInviteResponses(caller);
          }}},
        // Whatever the client shows, only an administrator may look into another account's boats.
        {"listAdminCrewPreviewBoats",
         {Check::Administrator,
          [](CrewAccessFunctions& crew, const VerifiedCaller&, const CallContext& call) {
        // The caller is not passed on: the method does no rights check of its own and relies on
        // the Administrator check in this entry.
        return crew.listAdminCrewPreviewBoats(call.data);
          }}},
        {"roster",
         {Check::SignedIn,
          [](CrewAccessFunctions& crew, const VerifiedCaller& caller, const CallContext& call) {
        return crew.m_roster.roster(caller, call.data);
          }}},
        {"updateInvite",
         {Check::SignedIn,
          [](CrewAccessFunctions& crew, const VerifiedCaller& caller, const CallContext& call) {
        return crew.m_changes.updateInvite(caller, call.data);
          }}},
        {"cancelInvite",
         {Check::SignedIn,
          [](CrewAccessFunctions& crew, const VerifiedCaller& caller, const CallContext& call) {
        return crew.m_changes.cancelInvite(caller, call.data);
          }}},
        {"updateMember",
         {Check::SignedIn,
          [](CrewAccessFunctions& crew, const VerifiedCaller& caller, const CallContext& call) {
        return crew.m_changes.updateMember(caller, call.data);
          }}},
        {"revokeMember",
         {Check::SignedIn,
          [](CrewAccessFunctions& crew, const VerifiedCaller& caller, const CallContext& call) {
        return crew.m_changes.revokeMember(caller, call.data);
          }}},
        {"listTasks",
         {Check::SignedIn,
          [](CrewAccessFunctions& crew, const VerifiedCaller&, const CallContext& call) {
        // Takes the whole call rather than its data, so the caller parameter is not needed here.
        return crew.m_tasks.listTasks(call);
          }}},
        {"createTask",
         {Check::SignedIn,
          [](CrewAccessFunctions& crew, const VerifiedCaller& caller, const CallContext& call) {
        return crew.m_tasks.createTask(caller, call.data);
          }}},
        {"updateTask",
         {Check::SignedIn,
          [](CrewAccessFunctions& crew, const VerifiedCaller& caller, const CallContext& call) {
        return crew.m_tasks.updateTask(caller, call.data);
          }}},
        {"deleteTask",
         {Check::SignedIn,
          [](CrewAccessFunctions& crew, const VerifiedCaller& caller, const CallContext& call) {
        return crew.m_tasks.deleteTask(caller, call.data);
          }}},
        {"publishCharterMeters",
         {Check::SignedIn,
          [](CrewAccessFunctions& crew, const VerifiedCaller& caller, const CallContext& call) {
        return crew.m_charterMeters.publish(caller, call.data);
          }}},
        {"getSharedBoat",
         {Check::SignedIn,
          [](CrewAccessFunctions& crew, const VerifiedCaller& caller, const CallContext& call) {
        return crew.m_sharedBoat.get(caller, call.data);
          }}},
        // The listings stream their answer, so they take the whole call.
        {"listRecords",
         {Check::SignedIn,
          [](CrewAccessFunctions& crew, const VerifiedCaller&, const CallContext& call) {
        // Listing and exporting share one method; the flag is false here and true for
        // exportRecords.
        return crew.m_records.listRecords(call, false);
          }}},
        {"exportRecords",
         {Check::SignedIn,
          [](CrewAccessFunctions& crew, const VerifiedCaller&, const CallContext& call) {
        return crew.m_records.listRecords(call, true);
          }}},
        {"commitRecords",
         {Check::SignedIn,
          [](CrewAccessFunctions& crew, const VerifiedCaller& caller, const CallContext& call) {
        return crew.m_records.commitRecords(caller, call.data);
          }}},
        {"importRecords",
         {Check::SignedIn,
          [](CrewAccessFunctions& crew, const VerifiedCaller& caller, const CallContext& call) {
        return crew.m_records.importRecords(caller, call.data);
          }}},
        {"publishProfile",
         {Check::SignedIn,
          [](CrewAccessFunctions& crew, const VerifiedCaller& caller, const CallContext& call) {
        return crew.m_profile.publish(caller, call.data);
          }}},
        {"updateProfile",
         {Check::SignedIn,
          [](CrewAccessFunctions& crew, const VerifiedCaller& caller, const CallContext& call) {
        return crew.m_profile.update(caller, call.data);
          }}},
        {"getAttachment",
         {Check::SignedIn,
          [](CrewAccessFunctions& crew, const VerifiedCaller& caller, const CallContext& call) {
        return crew.m_attachments.get(caller, call.data);
          }}},
        {"putAttachment",
         {Check::SignedIn,
          [](CrewAccessFunctions& crew, const VerifiedCaller& caller, const CallContext& call) {
        return crew.m_attachments.put(caller, call.data);
          }}},
        {"removeAttachment",
         {Check::SignedIn,
          [](CrewAccessFunctions& crew, const VerifiedCaller& caller, const CallContext& call) {
        return crew.m_attachments.remove(caller, call.data);
          }}},
        };
    return table;
}

// Checks run from the general to the particular: the caller, the shape of the data, the operation
// name, then the administrator claim. The data must be known to be an object before "op" is looked
// up in it, and the table entry must be found before its check can be read.
Json CrewAccessFunctions::dispatch(const CallContext& call)
{
    const VerifiedCaller& caller = call.requireCaller();
    if (!call.data.is_object())
        throw CallableError(CallableStatus::InvalidArgument, "The arguments must be an object.");
    const auto op = call.data.find("op");
    // A missing "op" or one that is not a text becomes an empty name. No table entry has that
    // name, so it is refused as unknown like a misspelt one.
    const std::string name = op != call.data.end() && op->is_string() ? op->get<std::string>() : std::string();
    const auto operation = operations().find(name);
    if (operation == operations().end())
        throw CallableError(CallableStatus::InvalidArgument, "Unknown crew operation.");
    // Only the administrator entries need a claim. SignedIn entries need nothing more here,
    // because requireCaller has already run for each operation.
    if (operation->second.check == CallerCheck::Administrator && !caller.hasTrueClaim("pelorinAdmin"))
        throw CallableError(CallableStatus::PermissionDenied, "Administrator rights are required.");
    return operation->second.run(*this, caller, call);
}

Json CrewAccessFunctions::listBoats(const VerifiedCaller& caller)
{
    // Digests only, and only of the caller's own memberships that a deletion ended: the member's
    // program, which knew the id, learns why its boat went and nothing else.
    const std::vector<QString> deleted = m_store.withDatabase(
        [&](Database& db) { return crewDeletedWorkspaceDigests(db, caller.uid, server::nowMs()); });
    // Starts as an array so that a caller with no deleted boats gets an empty list and not null.
    Json digests = Json::array();
    for (const QString& digest : deleted)
        digests.push_back(digest.toStdString());
    return Json{{"boats", workspacesOf(caller.uid, false)}, {"deletedBoatDigests", std::move(digests)}};
}

Json CrewAccessFunctions::listAdminCrewPreviewBoats(const Json& data)
{
    // Uses the same query and row layout as listBoats but for the account named in the data,
    // leaving out the part that finds workspaces by ownership. An account without memberships
    // gives an empty list, not an error.
    return Json{{"boats", workspacesOf(crewTextArgument(data, "memberId"), true)}};
}

Json CrewAccessFunctions::workspacesOf(const QString& uid, bool membershipsOnly)
{
    // The LEFT JOIN keeps an owned workspace that has no member row for uid. If an account owns w1
    // and is a member of w2, the flag false gives both, with NULL member columns for w1, and the
    // flag true gives only w2. The id in the ordering keeps the order stable when two workspaces
    // have the same creation time.
    const Rows rows = m_store.withDatabase([&](Database& db) {
        return db.query(
            QStringLiteral("SELECT w.id, w.name, w.request_id, w.owner_uid = ?1 AS owner, m.role, m.permissions,"
                           " m.crew_title, m.custom_crew_title"
                           " FROM crew_workspaces w LEFT JOIN crew_members m ON m.workspace_id = w.id AND m.uid = ?1"
                           " WHERE (w.owner_uid = ?1 AND ?2 = 0) OR m.uid IS NOT NULL ORDER BY w.created_ms, w.id"),
            {uid, membershipsOnly});
    });
    Json boats = Json::array();
    for (const Row& row : rows) {
        // Ownership decides where the remaining fields come from. An owner's role is fixed and the
        // member columns are not read, since they are NULL when no member row was joined.
        const bool owner = row["owner"].toInt() != 0;
        Json boat = Json::object();
        boat["id"] = row["id"].toText().toStdString();
        boat["name"] = row["name"].toText().toStdString();
        boat["owner"] = owner;
        boat["role"] = owner ? std::string("owner") : row["role"].toText().toStdString();
        // An empty map means different things: for an owner it is no limit, for a member it lists
        // no permissions. Readers must look at "owner" before they interpret it.
        boat["permissions"] = owner ? Json::object() : crewPermissions(row["permissions"]);
        // The request id is the owner's own boat uuid, so it goes back to the owner only; members
        // get null.
        boat["localBoatUuid"] = owner ? Json(row["request_id"].toText().toStdString()) : Json(nullptr);
        boat["crewTitle"] = owner ? Json(nullptr) : crewTextOrNull(row["crew_title"]);
        boat["customCrewTitle"] = owner ? Json(nullptr) : crewTextOrNull(row["custom_crew_title"]);
        boats.push_back(std::move(boat));
    }
    return boats;
}

// The request id makes the call repeatable: a client that lost the answer can send it again and
// gets the same workspace id. The lookup, the quota count and the insert share one transaction, so
// the decision and the new row belong together.
Json CrewAccessFunctions::createBoat(const VerifiedCaller& caller, const Json& data)
{
    const QString requestId = crewTextArgument(data, "requestId");
    const QString name = crewTextArgument(data, "name");
    const QString id = m_store.inTransaction([&](Database& db) {
        const SqlValue existing = db.scalar(
            QStringLiteral("SELECT id FROM crew_workspaces WHERE owner_uid = ? AND request_id = ?"),
            {caller.uid, requestId});
        // A repeated request changes nothing: the stored name stays, even if this call carries
        // another one.
        if (!existing.isNull())
            return existing.toText();
        // A request id seen before answers its workspace above, even at the quota.
        const std::int64_t quota = m_store.quotas().workspacesPerAccount;
        // The count is taken before the insert, so reaching the quota already refuses. With a
        // quota of 3, an account with 2 workspaces may add its third, and one with 3 is turned
        // away.
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM crew_workspaces WHERE owner_uid = ?"), {caller.uid}).toInt()
            >= quota)
            throw CallableError(CallableStatus::ResourceExhausted,
                                "This account may share at most " + std::to_string(quota)
                                    + " boats. Delete a shared boat before sharing another.");
        const QString created = QStringLiteral("w_") + QString::fromStdString(server::randomBase64Url(18));
        // The address is stored trimmed and in lower case, so later comparisons do not depend on
        // how the account wrote it. An account without one gets NULL instead of an empty text.
        const QString ownerEmail = caller.email.trimmed().toLower();
        db.execute(
            QStringLiteral("INSERT INTO crew_workspaces (id, owner_uid, request_id, name, created_ms, owner_email)"
                           " VALUES (?, ?, ?, ?, ?, ?)"),
            {created, caller.uid, requestId, name, server::nowMs(),
             ownerEmail.isEmpty() ? SqlValue() : SqlValue(ownerEmail)});
        return created;
    });
    return Json{{"id", id.toStdString()}};
}

Json CrewAccessFunctions::deleteBoat(const VerifiedCaller& caller, const Json& data)
{
    const QString id = crewTextArgument(data, "boatId");
    m_store.inTransaction([&](Database& db) {
        // One query answers three cases: no row for an unknown id, and otherwise whether the
        // caller owns the workspace or is a member of it.
        const Rows rows = db.query(
            QStringLiteral(
                "SELECT w.owner_uid = ?2 AS owner, EXISTS (SELECT 1 FROM crew_members m WHERE m.workspace_id = w.id"
                " AND m.uid = ?2) AS member FROM crew_workspaces w WHERE w.id = ?1"),
            {id, caller.uid});
        // Strangers learn nothing about workspaces they have no part in.
        if (rows.empty() || (rows.front()["owner"].toInt() == 0 && rows.front()["member"].toInt() == 0))
            throw CallableError(CallableStatus::NotFound, "Shared boat not found.");
        // Reached only by members, who already know that the boat exists, so they may be told the
        // real reason for the refusal.
        if (rows.front()["owner"].toInt() == 0)
            throw CallableError(CallableStatus::PermissionDenied, "Only the owner can delete the shared boat.");
        // Runs first, while the member rows and the workspace row are still there. The steps that
        // follow remove them, and listBoats later reports the deletion to the former members.
        noteCrewWorkspaceDeleted(db, id, server::nowMs());
        forgetCrewMembers(db, id);
        // Every step works on the same db and so within this transaction: if one throws, the
        // workspace and its rows stay as they were. A new table that names a workspace needs its
        // own step here, or its rows outlive the boat.
        CrewInvitations::forgetWorkspace(db, id);
        CrewTasks::forgetWorkspace(db, id);
        CrewRecords::forgetWorkspace(db, id);
        CrewBoatProfile::forgetWorkspace(db, id);
        CrewCharterMeters::forgetWorkspace(db, id);
        CrewManifestFunctions::forgetWorkspace(db, id);
        MarivoChatFunctions::forgetVessel(db, id);
        // The workspace row goes last, after the rows that refer to it. A second call for the same
        // id then finds no row and gets the not found answer.
        db.execute(QStringLiteral("DELETE FROM crew_workspaces WHERE id = ?"), {id});
    });
    return Json::object();
}

} // namespace pelorin::cloud
