#include "cloud/functions/crew_records.h"

#include "cloud/callable_error.h"
#include "cloud/functions/crew_arguments.h"
#include "cloud/functions/crew_record_values.h"
#include "cloud/functions/crew_workspace_access.h"
#include "cloud/request_json.h"
#include "cloud/standins/vendor_http.h"

#include <vector>

namespace pelorin::cloud {

namespace {

enum class CrewChangeAction { Create, Update, Delete };

// One change of a set, checked in its form before the store is read.
struct CrewChange {
    const SharedRecordTable* table = nullptr;
    CrewChangeAction action = CrewChangeAction::Create;
    std::string actionKey;
    Json data;
    std::string id;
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
    change.table = &sharedTableArgument(given.contains("table") ? given.at("table") : Json(), where);
    const Json action = given.contains("action") ? given.at("action") : Json();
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
        if (revision == given.end() || !revision->is_number_integer() || revision->get<qint64>() < 0)
            throw CallableError(CallableStatus::InvalidArgument, where + "revision must be a whole number.");
        change.revision = revision->get<qint64>();
    } else {
        throw CallableError(CallableStatus::InvalidArgument, where + "action must be create, update or delete.");
    }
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
        if (field.linkedTable.empty() || value == change.data.end() || value->is_null())
            continue;
        const auto kept = stored.find(field.key);
        if (kept != stored.end() && *kept == *value)
            continue;
        if (!crewRecordExists(db, workspaceId, field.linkedTable, value->get<std::string>()))
            throw CallableError(CallableStatus::InvalidArgument, crewRecordsWhere(index) + change.table->key + "." + field.key
                                                                     + " names no " + field.linkedTable + " record.");
    }
}

// Applies one checked change and returns the record's revision after it.
qint64 applyCrewChange(Database& db, const QString& workspaceId, const CrewChange& change, std::size_t index)
{
    const QString table = QString::fromStdString(change.table->key);
    const QString id = QString::fromStdString(change.id);
    if (change.action == CrewChangeAction::Create) {
        if (crewRecordExists(db, workspaceId, change.table->key, change.id))
            throw CallableError(CallableStatus::AlreadyExists, crewRecordsWhere(index) + "this record exists already.");
        requireCrewLinks(db, workspaceId, change, index);
        db.execute(QStringLiteral("INSERT INTO crew_records (workspace_id, table_key, id, revision, data) VALUES (?, ?, ?, 1, ?)"),
                   {workspaceId, table, id, QString::fromStdString(change.data.dump())});
        return 1;
    }
    const Rows current = db.query(
        QStringLiteral("SELECT revision, data FROM crew_records WHERE workspace_id = ? AND table_key = ? AND id = ?"), {workspaceId, table, id});
    if (current.empty() || current.front()["revision"].toInt() != change.revision)
        refuseStaleRecord();
    if (change.action == CrewChangeAction::Delete) {
        db.execute(QStringLiteral("DELETE FROM crew_records WHERE workspace_id = ? AND table_key = ? AND id = ?"), {workspaceId, table, id});
        return change.revision;
    }
    const Json stored = parseRequestJson(current.front()["data"].toText().toStdString());
    requireCrewLinks(db, workspaceId, change, index, stored.is_object() ? stored : Json::object());
    db.execute(QStringLiteral("UPDATE crew_records SET data = ?, revision = revision + 1"
                              " WHERE workspace_id = ? AND table_key = ? AND id = ?"),
               {QString::fromStdString(change.data.dump()), workspaceId, table, id});
    return change.revision + 1;
}

} // namespace

CrewRecords::CrewRecords(CloudStore& store) : m_store(store)
{
    m_store.withDatabase([](Database& db) {
        db.executeScript(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS crew_records ("
            " seq INTEGER PRIMARY KEY AUTOINCREMENT, workspace_id TEXT NOT NULL, table_key TEXT NOT NULL, id TEXT NOT NULL,"
            " revision INTEGER NOT NULL, data TEXT NOT NULL, attachment_name TEXT, attachment BLOB,"
            " UNIQUE (workspace_id, table_key, id));"
            "CREATE TABLE IF NOT EXISTS crew_commit_answers ("
            " uid TEXT NOT NULL, workspace_id TEXT NOT NULL, request_id TEXT NOT NULL, answer TEXT NOT NULL,"
            " created_ms INTEGER NOT NULL, PRIMARY KEY (uid, workspace_id, request_id));"));
    });
}

Json CrewRecords::listRecords(const VerifiedCaller& caller, const Json& data, bool exporting)
{
    const QString workspaceId = crewTextArgument(data, "boatId");
    const SharedRecordTable& table = sharedTableArgument(data.contains("table") ? data.at("table") : Json(), {});
    const Rows rows = m_store.withDatabase([&](Database& db) {
        const CrewWorkspaceAccess access = crewReadAccess(db, workspaceId, caller, data);
        access.require(table.module + ".read");
        if (exporting)
            access.require("data.export");
        return db.query(QStringLiteral("SELECT id, revision, data, attachment_name FROM crew_records"
                                       " WHERE workspace_id = ? AND table_key = ? ORDER BY seq"),
                        {workspaceId, QString::fromStdString(table.key)});
    });
    Json records = Json::array();
    for (const Row& row : rows) {
        Json record = Json::object();
        record["id"] = row["id"].toText().toStdString();
        record["revision"] = row["revision"].toInt();
        record["data"] = Json::parse(row["data"].toText().toStdString());
        record["attachment"] = row["attachment_name"].isNull() ? Json(nullptr)
                                                               : Json{{"name", row["attachment_name"].toText().toStdString()}};
        records.push_back(std::move(record));
    }
    return Json{{"records", std::move(records)}};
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
    for (std::size_t i = 0; i < given->size(); ++i)
        changes.push_back(crewRecordsChange(given->at(i), i));

    return m_store.inTransaction([&](Database& db) {
        const CrewWorkspaceAccess access = crewCallerAccess(db, workspaceId, caller);
        const qint64 now = vendor::nowMs();
        db.execute(QStringLiteral("DELETE FROM crew_commit_answers WHERE workspace_id = ? AND created_ms < ?"),
                   {workspaceId, now - kAnswerKeptMs});
        const SqlValue answered = db.scalar(
            QStringLiteral("SELECT answer FROM crew_commit_answers WHERE uid = ? AND workspace_id = ? AND request_id = ?"),
            {caller.uid, workspaceId, requestId});
        if (!answered.isNull())
            return Json::parse(answered.toText().toStdString());
        for (const CrewChange& change : changes)
            access.require(change.table->module + "." + change.actionKey);
        Json records = Json::array();
        for (std::size_t i = 0; i < changes.size(); ++i)
            records.push_back(Json{{"id", changes[i].id}, {"revision", applyCrewChange(db, workspaceId, changes[i], i)}});
        Json answer{{"records", std::move(records)}};
        db.execute(QStringLiteral("INSERT INTO crew_commit_answers (uid, workspace_id, request_id, answer, created_ms)"
                                  " VALUES (?, ?, ?, ?, ?)"),
                   {caller.uid, workspaceId, requestId, QString::fromStdString(answer.dump()), now});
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
        records.emplace_back(id, checkedSharedData(table, record.contains("data") ? record.at("data") : Json(), where));
    }

    m_store.inTransaction([&](Database& db) {
        crewOwnerAccess(db, workspaceId, caller);
        for (const auto& [id, values] : records) {
            db.execute(QStringLiteral("INSERT INTO crew_records (workspace_id, table_key, id, revision, data) VALUES (?, ?, ?, 1, ?)"
                                      " ON CONFLICT (workspace_id, table_key, id)"
                                      " DO UPDATE SET data = excluded.data, revision = revision + 1"),
                       {workspaceId, QString::fromStdString(table.key), QString::fromStdString(id),
                        QString::fromStdString(values.dump())});
        }
    });
    return Json::object();
}

void CrewRecords::forgetWorkspace(Database& db, const QString& workspaceId)
{
    db.execute(QStringLiteral("DELETE FROM crew_records WHERE workspace_id = ?"), {workspaceId});
    db.execute(QStringLiteral("DELETE FROM crew_commit_answers WHERE workspace_id = ?"), {workspaceId});
}

} // namespace pelorin::cloud
