/*
 * Lists, commits and imports the shared records of a workspace, kept as JSON text in crew_records.
 * A commit is parsed into CrewChange values before the transaction opens; inside it the caller's
 * rights are checked, the changes are applied in order, the quotas are tested and the answer is
 * kept for a retry. An import writes the owner's records by upsert, without revisions to compare.
 * A listing reads from a snapshot and is streamed, one page per call. A refusal is a thrown
 * CallableError, which inside a transaction also undoes what the set had written.
 */
#include "cloud/functions/crew_records.h"

#include "cloud/callable_error.h"
#include "cloud/functions/crew_arguments.h"
#include "cloud/functions/crew_record_values.h"
#include "cloud/functions/crew_workspace_access.h"
#include "cloud/page_tokens.h"
#include "cloud/request_json.h"
#include "cloud/server_support.h"
#include "cloud/streamed_listing.h"

#include "app/store/statement.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace pelorin::cloud {

namespace {

enum class CrewChangeAction { Create, Update, Delete };

// One change of a set, checked in its form before the store is read.
struct CrewChange {
    // Points into the shared schema and is not owned. crewRecordsChange sets it before it returns,
    // so later steps use it without a null test.
    const SharedRecordTable* table = nullptr;
    CrewChangeAction action = CrewChangeAction::Create;
    // The action as sent, kept because it is also the last part of the right's name: the table's
    // module, a dot and "update", for instance.
    std::string actionKey;
    Json data;
    std::string id;
    // Read for update and delete only; a create leaves it at 0 and its row starts at revision 1.
    qint64 revision = 0;
};

std::string crewRecordsWhere(std::size_t index)
{
    return "changes[" + std::to_string(index) + "]: ";
}

// A client's id for a new record: a non-empty text, kept as sent since the record's id is its
// digest.
std::string crewRecordsClientId(const Json& holder, const char* name, const std::string& where)
{
    const auto it = holder.find(name);
    if (it == holder.end() || !it->is_string() || it->get_ref<const std::string&>().empty()
        || sharedTextLength(it->get_ref<const std::string&>()) > std::size_t(kMaxCrewTextLength))
        throw CallableError(CallableStatus::InvalidArgument, where + name + " must be a text of 1 to 200 characters.");
    return it->get<std::string>();
}

CrewChange crewRecordsChange(const Json& given, std::size_t index)
{
    const std::string where = crewRecordsWhere(index);
    if (!given.is_object())
        throw CallableError(CallableStatus::InvalidArgument, where + "a change must be an object.");
    CrewChange change;
    // A missing table is passed on as a null value, so sharedTableArgument refuses it like any
    // other value that is not a text.
    change.table = &sharedTableArgument(given.contains("table") ? given.at("table") : Json(), where);
    const Json action = given.contains("action") ? given.at("action") : Json();
    // An action that is missing or not a text becomes the empty text, which matches no branch and
    // ends in the refusal below.
    change.actionKey = action.is_string() ? action.get<std::string>() : std::string();
    if (change.actionKey == "create") {
        change.action = CrewChangeAction::Create;
        change.id = sharedRecordIdFor(crewRecordsClientId(given, "requestId", where));
    } else if (change.actionKey == "update" || change.actionKey == "delete") {
        change.action = change.actionKey == "update" ? CrewChangeAction::Update : CrewChangeAction::Delete;
        const auto recordId = given.find("recordId");
        if (recordId == given.end() || !recordId->is_string() || !isSharedRecordId(recordId->get<std::string>()))
            throw CallableError(CallableStatus::InvalidArgument, where + "recordId must be a shared record id.");
        change.id = recordId->get<std::string>();
        const auto revision = given.find("revision");
        // An unsigned number above the signed 64-bit range turns negative in the conversion, so
        // the test for less than 0 refuses it as well.
        if (revision == given.end() || !revision->is_number_integer() || revision->get<qint64>() < 0)
            throw CallableError(CallableStatus::InvalidArgument, where + "revision must be a whole number.");
        change.revision = revision->get<qint64>();
    } else {
        throw CallableError(CallableStatus::InvalidArgument, where + "action must be create, update or delete.");
    }
    // A delete's "data" is ignored, not refused. For create and update a missing "data" is passed
    // on as null, which checkedSharedData refuses since it is not an object.
    if (change.action != CrewChangeAction::Delete)
        change.data = checkedSharedData(*change.table, given.contains("data") ? given.at("data") : Json(), where);
    return change;
}

[[noreturn]] void refuseStaleRecord()
{
    throw CallableError(CallableStatus::FailedPrecondition, "This record changed. Refresh the shared boat.");
}

bool crewRecordExists(Database& db, const QString& workspaceId, const std::string& table, const std::string& id)
{
    // Selects a constant, so a null result can only mean that no row matched.
    return !db.scalar(QStringLiteral("SELECT 1 FROM crew_records WHERE workspace_id = ? AND table_key = ? AND id = ?"),
                      {workspaceId, QString::fromStdString(table), QString::fromStdString(id)})
                .isNull();
}

// Every link the change sets names a record of its table in this workspace as the set stands so
// far. A link an update keeps as stored is not asked again: its record may have been deleted
// since, and the rest of the row must stay editable.
void requireCrewLinks(Database& db, const QString& workspaceId, const CrewChange& change, std::size_t index,
                      const Json& stored = Json::object())
{
    for (const SharedRecordField& field : change.table->fields) {
        const auto value = change.data.find(field.key);
        // An absent or null link points nowhere and needs no record. checkedSharedData has made
        // sure that any other value is a text, so the get below cannot fail on its type.
        if (field.linkedTable.empty() || value == change.data.end() || value->is_null())
            continue;
        const auto kept = stored.find(field.key);
        if (kept != stored.end() && *kept == *value)
            continue;
        // Sees the rows written by earlier changes of the same set: if change 0 creates a record
        // and change 1 links to it, both pass, while in the reverse order the link is refused.
        if (!crewRecordExists(db, workspaceId, field.linkedTable, value->get<std::string>()))
            throw CallableError(CallableStatus::InvalidArgument,
                                crewRecordsWhere(index) + change.table->key + "." + field.key + " names no "
                                    + field.linkedTable + " record.");
    }
}

// Applies one checked change and returns the record's revision after it.
qint64 applyCrewChange(Database& db, const QString& workspaceId, const CrewChange& change, std::size_t index)
{
    const QString table = QString::fromStdString(change.table->key);
    const QString id = QString::fromStdString(change.id);
    if (change.action == CrewChangeAction::Create) {
        // Catches a requestId used before for this table, be it in an earlier set or twice in this
        // one. Without this test the insert would meet the existing row instead of giving a clear
        // refusal.
        if (crewRecordExists(db, workspaceId, change.table->key, change.id))
            throw CallableError(CallableStatus::AlreadyExists, crewRecordsWhere(index) + "this record exists already.");
        requireCrewLinks(db, workspaceId, change, index);
        db.execute(QStringLiteral(
                       "INSERT INTO crew_records (workspace_id, table_key, id, revision, data) VALUES (?, ?, ?, 1, ?)"),
                   {workspaceId, table, id, QString::fromStdString(change.data.dump())});
        return 1;
    }
    const Rows current = db.query(
        QStringLiteral("SELECT revision, data FROM crew_records WHERE workspace_id = ? AND table_key = ? AND id = ?"),
        {workspaceId, table, id});
    // A record that is gone and one that has moved on get the same refusal. If the client read
    // revision 3 and another member's update made it 4, the client's change naming 3 stops here
    // and does not overwrite that update.
    if (current.empty() || current.front()["revision"].toInt() != change.revision)
        refuseStaleRecord();
    if (change.action == CrewChangeAction::Delete) {
        db.execute(QStringLiteral("DELETE FROM crew_records WHERE workspace_id = ? AND table_key = ? AND id = ?"),
                   {workspaceId, table, id});
        // No row is left to carry a higher revision, so the answer repeats the one the client
        // named.
        return change.revision;
    }
    const Json stored = parseRequestJson(current.front()["data"].toText().toStdString());
    // Stored data that is not an object counts as empty, so every link the change sets is then
    // looked up.
    requireCrewLinks(db, workspaceId, change, index, stored.is_object() ? stored : Json::object());
    // Replaces the data as a whole: a field the update leaves out is gone afterwards, so a client
    // must send the full record and not only what it changed.
    db.execute(QStringLiteral("UPDATE crew_records SET data = ?, revision = revision + 1"
                              " WHERE workspace_id = ? AND table_key = ? AND id = ?"),
               {QString::fromStdString(change.data.dump()), workspaceId, table, id});
    // Equals the stored value without reading it again, because the revision was compared above in
    // the same transaction: 3 was named and found, 4 is stored and returned.
    return change.revision + 1;
}

// Where a page of a listing starts: after the record of this seq (0: at the first record).
qint64 crewRecordsPageStart(const Json& data, const std::string& listing)
{
    const auto given = data.find("pageToken");
    // An absent, null or empty token all ask for the first page.
    if (given == data.end() || given->is_null() || (given->is_string() && given->get_ref<const std::string&>().empty()))
        return 0;
    // A token that is not a text takes the same path as one that does not decode, so both end in
    // the one refusal below.
    const std::optional<Json> position = given->is_string()
        ? page_tokens::decode(given->get_ref<const std::string&>(), listing)
        : std::nullopt;
    if (!position || !position->is_number_integer() || position->get<qint64>() < 0)
        throw CallableError(CallableStatus::InvalidArgument, "pageToken is not a token of this listing.");
    return position->get<qint64>();
}

// A shared record as a listing gives it (its seq, the fifth column, is where the next page starts).
Json crewRecordListed(Statement& row)
{
    // Columns are read by position, so this must follow the SELECT in listRecords: id, revision,
    // data, attachment_name, seq.
    Json record = Json::object();
    record["id"] = row.columnText(0).toStdString();
    record["revision"] = row.columnInt(1);
    // Parses the stored text in place when the statement can give it as UTF-8, and falls back to a
    // converted copy when it cannot.
    const std::optional<QByteArrayView> stored = row.columnUtf8(2);
    record["data"] = stored ? Json::parse(stored->begin(), stored->end())
                            : Json::parse(row.columnText(2).toStdString());
    record["attachment"] = row.columnIsNull(3) ? Json(nullptr) : Json{{"name", row.columnText(3).toStdString()}};
    return record;
}

// Refuses a set that leaves the workspace with more shared records, or more of their data, than
// its quota; the caller's transaction then keeps nothing of it.
void requireCrewRecordsRoom(Database& db, const QString& workspaceId, const StoreQuotas& quotas)
{
    const Rows usage = db.query(
        QStringLiteral("SELECT records, data_bytes FROM crew_workspace_usage WHERE workspace_id = ?"), {workspaceId});
    if (usage.empty())
        return;
    // Must run after the set's writes, as it compares the resulting total: a workspace exactly at
    // the quota passes, one record more is refused.
    if (usage.front()["records"].toInt() > quotas.sharedRecordsPerWorkspace)
        throw CallableError(CallableStatus::ResourceExhausted,
                            "This shared boat is full: it may keep at most "
                                + std::to_string(quotas.sharedRecordsPerWorkspace)
                                + " records. Delete records before adding more.");
    if (usage.front()["data_bytes"].toInt() > quotas.sharedRecordBytesPerWorkspace)
        throw CallableError(CallableStatus::ResourceExhausted,
                            "This shared boat is full: it may keep at most "
                                + quotaSizeText(quotas.sharedRecordBytesPerWorkspace)
                                + " of record data. Delete records or shorten them before adding more.");
}

// Refuses a set whose kept answer takes the workspace's kept answers past their quota; the
// caller's transaction then keeps nothing of it.
void requireCrewAnswerRoom(Database& db, const QString& workspaceId, const StoreQuotas& quotas)
{
    const SqlValue kept = db.scalar(
        QStringLiteral("SELECT answer_bytes FROM crew_workspace_usage WHERE workspace_id = ?"), {workspaceId});
    // The same order holds here: the total has to include the answer just inserted, so
    // commitRecords calls this after its INSERT.
    if (!kept.isNull() && kept.toInt() > quotas.commitAnswerBytesPerWorkspace)
        throw CallableError(CallableStatus::ResourceExhausted,
                            "This shared boat is full: it may keep at most "
                                + quotaSizeText(quotas.commitAnswerBytesPerWorkspace)
                                + " of answers to the change sets of the last 7 days. Send fewer changes until then.");
}

} // namespace

CrewRecords::CrewRecords(CloudStore& store) : m_store(store)
{
}

Json CrewRecords::listRecords(const CallContext& call, bool exporting)
{
    const VerifiedCaller& caller = call.requireCaller();
    const Json& data = call.data;
    const QString workspaceId = crewTextArgument(data, "boatId");
    const SharedRecordTable& table = sharedTableArgument(data.contains("table") ? data.at("table") : Json(), {});
    // The rights and the records come from one snapshot, read as the answer goes out: a large
    // table neither holds the store nor sits whole in memory.
    auto listing = std::make_shared<StreamedListing>(m_store.snapshot(), "records", &crewRecordListed);
    Database& db = listing->database();
    const CrewWorkspaceAccess access = crewReadAccess(db, workspaceId, caller, data);
    // Every refusal has to come before streamedResult is set below, while the call can still fail
    // as a whole.
    access.require(table.module + ".read");
    if (exporting)
        access.require("data.export");
    // Ties a token to this workspace and table: a seq taken from another table's listing would
    // start the page at an unrelated place.
    const std::string pages = page_tokens::listingKey({"crewRecords", workspaceId.toStdString(), table.key});
    const qint64 after = crewRecordsPageStart(data, pages);
    // Continues by seq and not by an offset, so records deleted between two pages do not shift the
    // next one. One row more than a page is asked for: with 1000 to a page, a 1001st row shows
    // that another page follows.
    listing
        ->query(QStringLiteral("SELECT id, revision, data, attachment_name, seq FROM crew_records"
                               " WHERE workspace_id = ? AND table_key = ? AND seq > ? ORDER BY seq LIMIT ?"))
        .bindAll({workspaceId, QString::fromStdString(table.key), after, qint64(kRecordsPerPage) + 1});
    listing->pageBy(kRecordsPerPage, pages, [](Statement& row) { return Json(row.columnInt(4)); });
    // The listing moves into the streamed result, which keeps the snapshot and its statement alive
    // while the answer is written. The value returned below is therefore only an empty
    // placeholder.
    call.streamedResult = StreamedListing::pieces(std::move(listing));
    return Json();
}

Json CrewRecords::commitRecords(const VerifiedCaller& caller, const Json& data)
{
    const QString workspaceId = crewTextArgument(data, "boatId");
    const QString requestId = crewTextArgument(data, "requestId");
    const auto given = data.find("changes");
    if (given == data.end() || !given->is_array())
        throw CallableError(CallableStatus::InvalidArgument, "changes must be a list.");
    if (given->size() > kMaxChanges)
        throw CallableError(CallableStatus::InvalidArgument, "At most 1000 changes can be committed at once.");
    std::vector<CrewChange> changes;
    changes.reserve(given->size());
    // The whole set is parsed before the transaction opens, so a malformed change at the end of
    // the list costs no work in the store.
    for (std::size_t i = 0; i < given->size(); ++i)
        changes.push_back(crewRecordsChange(given->at(i), i));

    return m_store.inTransaction([&](Database& db) {
        const CrewWorkspaceAccess access = crewCallerAccess(db, workspaceId, caller);
        const qint64 now = server::nowMs();
        // Expired answers of every caller in the workspace go first, so the lookup below cannot
        // find one. A set sent again after that is judged afresh: its creates are refused as
        // existing and its updates and deletes as stale.
        db.execute(QStringLiteral("DELETE FROM crew_commit_answers WHERE workspace_id = ? AND created_ms < ?"),
                   {workspaceId, now - kAnswerKeptMs});
        const SqlValue answered = db.scalar(
            QStringLiteral(
                "SELECT answer FROM crew_commit_answers WHERE uid = ? AND workspace_id = ? AND request_id = ?"),
            {caller.uid, workspaceId, requestId});
        // Has to come before the changes are applied, since a repeated set would fail on its own
        // earlier revisions. Only the requestId is compared, not the changes, so a client must use
        // a new one for each new set.
        if (!answered.isNull())
            return Json::parse(answered.toText().toStdString());
        // All rights are checked before the first write; a set with one change the caller may not
        // make is refused whole.
        for (const CrewChange& change : changes)
            access.require(change.table->module + "." + change.actionKey);
        Json records = Json::array();
        // Changes apply in list order and each sees the ones before it. Two updates of one record
        // at revision 4 must name 4 and then 5.
        for (std::size_t i = 0; i < changes.size(); ++i)
            records.push_back(
                Json{{"id", changes[i].id}, {"revision", applyCrewChange(db, workspaceId, changes[i], i)}});
        const StoreQuotas quotas = m_store.quotas();
        requireCrewRecordsRoom(db, workspaceId, quotas);
        Json answer{{"records", std::move(records)}};
        // Written in the same transaction as the records, so an answer is kept exactly when its
        // changes are.
        db.execute(QStringLiteral("INSERT INTO crew_commit_answers (uid, workspace_id, request_id, answer, created_ms)"
                                  " VALUES (?, ?, ?, ?, ?)"),
                   {caller.uid, workspaceId, requestId, QString::fromStdString(answer.dump()), now});
        requireCrewAnswerRoom(db, workspaceId, quotas);
        return answer;
    });
}

Json CrewRecords::importRecords(const VerifiedCaller& caller, const Json& data)
{
    const QString workspaceId = crewTextArgument(data, "boatId");
    const SharedRecordTable& table = sharedTableArgument(data.contains("table") ? data.at("table") : Json(), {});
    const auto given = data.find("records");
    if (given == data.end() || !given->is_array())
        throw CallableError(CallableStatus::InvalidArgument, "records must be a list.");
    if (given->size() > kMaxImported)
        throw CallableError(CallableStatus::InvalidArgument, "At most 100 records can be imported at once.");
    std::vector<std::pair<std::string, Json>> records;
    for (std::size_t i = 0; i < given->size(); ++i) {
        const std::string where = "records[" + std::to_string(i) + "]: ";
        const Json& record = given->at(i);
        if (!record.is_object())
            throw CallableError(CallableStatus::InvalidArgument, where + "a record must be an object.");
        const std::string id = sharedRecordIdFor(crewRecordsClientId(record, "sourceId", where));
        // The table is the same for all records, so two entries with one sourceId get one id and
        // meet in the upsert below.
        records.emplace_back(id, checkedSharedData(table, record.contains("data") ? record.at("data") : Json(), where));
    }

    m_store.inTransaction([&](Database& db) {
        // Called for its refusal alone; the access it returns is not needed, as an import asks for
        // no right of a module.
        crewOwnerAccess(db, workspaceId, caller);
        for (const auto& [id, values] : records) {
            // No revision is compared, so the import wins over whatever was stored. Importing the
            // same sourceId again makes revision 1 into 2 and adds no row; a client still holding
            // 1 is then refused as stale.
            db.execute(
                QStringLiteral(
                    "INSERT INTO crew_records (workspace_id, table_key, id, revision, data) VALUES (?, ?, ?, 1, ?)"
                    " ON CONFLICT (workspace_id, table_key, id)"
                    " DO UPDATE SET data = excluded.data, revision = revision + 1"),
                {workspaceId, QString::fromStdString(table.key), QString::fromStdString(id),
                 QString::fromStdString(values.dump())});
        }
        requireCrewRecordsRoom(db, workspaceId, m_store.quotas());
    });
    return Json::object();
}

void CrewRecords::forgetWorkspace(Database& db, const QString& workspaceId)
{
    // Works on the database it is handed and opens no transaction of its own, so the three deletes
    // stand or fall together only if the caller has one open. It checks no rights either.
    db.execute(QStringLiteral("DELETE FROM crew_records WHERE workspace_id = ?"), {workspaceId});
    db.execute(QStringLiteral("DELETE FROM crew_commit_answers WHERE workspace_id = ?"), {workspaceId});
    db.execute(QStringLiteral("DELETE FROM crew_workspace_usage WHERE workspace_id = ?"), {workspaceId});
}

} // namespace pelorin::cloud
