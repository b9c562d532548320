// One field edit of a shared boat of 10,000 records beside the same edit on an account
// database holding the same rows, beside the same UPDATE raw with the touched row read back,
// and beside that raw edit sending its change set through the same crew call;
// the same edit on a boat of 1,000 records; and a refresh of the 10,000 records beside the same
// crew calls and inserts made raw. The crew function is answered in process (the boat's crew
// call seam), so only the local part is measured: the writes, the reads, the comparison, the
// change set, the commit and the bookkeeping.

#include "app/maintenance/maintenance_task_records.h"
#include "app/sharing/shared_boat_database.h"
#include "app/sharing/shared_boat_schema.h"
#include "app/sharing/shared_change_set.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/transaction.h"
#include "bench/support/bench_support.h"
#include "bench/support/paired_ratio_reporter.h"

#include <QCoreApplication>
#include <QHash>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace {

using namespace pelorin;

// The boat's records: tasks, items and one movement per item, 10,000 in all.
constexpr int kSharedBenchTasks = 4000;
// Each item brings one movement, so 4,000 + 3,000 + 3,000 makes the 10,000 records.
constexpr int kSharedBenchItems = 3000;
// The small boat: the first tenth of each table.
constexpr int kSharedBenchSmallShare = 10;
// Near the middle of the 4,000 tasks.
const QString kSharedBenchEdited = QStringLiteral("task-2000");
// The small boat keeps the first 400 tasks, where task-2000 does not exist, so its edit takes one
// near the middle of those.
const QString kSharedBenchSmallEdited = QStringLiteral("task-200");

// For a setup or an answer the bench cannot go on with: it ends the process with status 2, so no
// figures come out of a wrong state.
[[noreturn]] void sharedBenchAbort(const char* message)
{
    std::fprintf(stderr, "shared_edit_bench: %s\n", message);
    std::exit(2);
}

void fillSharedBenchBoat(Database& db)
{
    // One transaction holds the whole fill, and rows go in before those that refer to them: the
    // boat, its tasks and items, then the movements.
    Transaction transaction(db);
    bench::fillTable(db, QStringLiteral("boats"), 1, [](int) {
        return Row{{"id", 1}, {"uuid", QStringLiteral("bench-boat")}, {"name", QStringLiteral("Bench")}};
    });
    // The task_key is what the edits find their task by, so its form must match the two edited
    // keys above.
    bench::fillTable(db, QStringLiteral("maintenance_tasks"), kSharedBenchTasks, [](int i) {
        return Row{{"boat_id", 1},
                   {"category", QStringLiteral("engine")},
                   {"task_key", QStringLiteral("task-%1").arg(i)},
                   {"name_el", QStringLiteral("Εργασία %1").arg(i)},
                   {"name_en", QStringLiteral("Task %1").arg(i)},
                   {"role_el", QStringLiteral("Μηχανικός")},
                   {"role_en", QStringLiteral("Engineer")},
                   {"is_custom", 1}};
    });
    bench::fillTable(db, QStringLiteral("inventory_items"), kSharedBenchItems, [](int i) {
        return Row{{"boat_id", 1},
                   {"name", QStringLiteral("Item %1").arg(i)},
                   {"category", QStringLiteral("engine")},
                   {"quantity", 2.0},
                   {"uuid", QStringLiteral("item-%1").arg(i)}};
    });
    // The database gives the items their ids, so the first is read back and movement i is tied to
    // firstItem + i. With a first id of 1, i = 5 refers to item 6. This needs the items' ids to be
    // consecutive.
    const qint64 firstItem = db.scalar(QStringLiteral("SELECT MIN(id) FROM inventory_items")).toInt();
    bench::fillTable(db, QStringLiteral("inventory_movements"), kSharedBenchItems, [firstItem](int i) {
        return Row{{"item_id", firstItem + i},
                   {"movement_type", QStringLiteral("in")},
                   {"quantity_change", 2.0},
                   {"quantity_after", 2.0},
                   {"uuid", QStringLiteral("move-%1").arg(i)}};
    });
    transaction.commit();
}

// The account's rows as the crew function would list them: per table, {id, revision, data}
// with references as shared ids.
QHash<QString, JsonValue> sharedBenchRecords(Database& db, int share = 1)
{
    QHash<QString, JsonValue> listed;
    // Local item id to shared id, filled while the items are listed and read while the movements
    // are. The items must therefore stay ahead of the movements in the loop's table list.
    QHash<qint64, QString> itemIds;
    for (const QString& table : {QStringLiteral("maintenance_tasks"), QStringLiteral("inventory_items"),
                                 QStringLiteral("inventory_movements")}) {
        const SharedBoatTable* schema = sharedBoatSchema().table(table);
        JsonValue records = JsonValue::array();
        const Rows rows = db.query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY id"));
        // The rows are sorted by id and cut to the first part: with a share of 10, 400 tasks, 300
        // items and 300 movements. The movements kept refer to the items kept, because both tables
        // were filled in the same order.
        for (size_t r = 0; r < rows.size() / size_t(share); ++r) {
            const Row& row = rows[r];
            // The table name is part of the seed, so a task and an item with the same local id
            // start from different texts.
            const QString id = sharedRecordIdentity(table + QString::number(row.value(QStringLiteral("id")).toInt()));
            if (table == QLatin1String("inventory_items"))
                itemIds.insert(row.value(QStringLiteral("id")).toInt(), id);
            JsonValue data = JsonValue::object();
            // Just the schema's shared fields go into the data. A movement's item_id is a local
            // number in the account, so it is replaced by the item's shared id.
            for (const SharedBoatField& field : schema->fields) {
                const SqlValue value = row.value(field.key);
                data.insert(field.key,
                            field.key == QLatin1String("item_id") ? JsonValue(itemIds.value(value.toInt()))
                                                                  : JsonValue::fromSqlValue(value));
            }
            // Each record starts at revision 1, the number the first edit sends back.
            records.append(JsonValue(JsonValue::Members{{QStringLiteral("id"), id},
                                                        {QStringLiteral("revision"), 1},
                                                        {QStringLiteral("data"), data},
                                                        {QStringLiteral("attachment"), JsonValue()}}));
        }
        listed.insert(table, records);
    }
    return listed;
}

// The crew function as the boat needs it here: the owner's workspace, its listed tables, and
// a commit that gives every change its next revision.
SharedBoatDatabase::CrewCall sharedBenchCrew(QHash<QString, JsonValue> listed)
{
    // The lists live in the closure and not in the coroutine's frame, so the CrewCall must outlive
    // the tasks it returns. The closure never changes them: a commit is answered but not stored,
    // and a later refresh gets the original records at revision 1 again.
    return [listed = std::move(listed)](QString op, JsonValue arguments) -> QCoro::Task<JsonValue> {
        if (op == QLatin1String("getSharedBoat")) {
            // The keys come from a hash, so the order of the tables is not fixed and a caller must
            // not expect items ahead of movements.
            JsonValue tables = JsonValue::array();
            for (const QString& key : listed.keys())
                tables.append(JsonValue(JsonValue::Members{{QStringLiteral("key"), key}}));
            JsonValue boat(JsonValue::Members{{QStringLiteral("id"), QStringLiteral("bench-ws")},
                                              {QStringLiteral("name"), QStringLiteral("Bench")},
                                              {QStringLiteral("owner"), true},
                                              {QStringLiteral("permissions"), JsonValue::object()},
                                              {QStringLiteral("profile"), JsonValue::object()},
                                              {QStringLiteral("profileRevision"), 1}});
            co_return JsonValue(JsonValue::Members{{QStringLiteral("boat"), boat},
                                                   {QStringLiteral("tables"), tables},
                                                   {QStringLiteral("charterMeters"), JsonValue::array()}});
        }
        // The answer is the table's whole list at once, without paging.
        if (op == QLatin1String("listRecords"))
            co_return JsonValue(JsonValue::Members{
                {QStringLiteral("records"), listed.value(arguments.value(QStringLiteral("table")).toString())}});
        if (op != QLatin1String("commitRecords"))
            sharedBenchAbort("an operation the bench does not answer");
        // The answer is built in place, as little of the bench's own time as it can be.
        JsonValue::Array records;
        // The answer holds one record per change, in the order of the changes; the raw edit
        // matches them by position.
        for (const JsonValue& change : arguments.find(QStringLiteral("changes"))->items()) {
            // A change with a text requestId gets an id made from it; one without, such as the raw
            // edit's update, keeps its recordId.
            const JsonValue* requestId = change.find(QStringLiteral("requestId"));
            JsonValue::Members record;
            record.reserve(2);
            record.emplace_back(QStringLiteral("id"),
                                requestId && requestId->isString()
                                    ? JsonValue(sharedRecordIdentity(requestId->toString()))
                                    : change.value(QStringLiteral("recordId")));
            // The new revision is counted from the one sent, so 1 is answered with 2 and the next
            // edit has to send 2.
            record.emplace_back(QStringLiteral("revision"), change.value(QStringLiteral("revision")).toInt() + 1);
            records.emplace_back(std::move(record));
        }
        JsonValue::Members answer;
        answer.emplace_back(QStringLiteral("records"), std::move(records));
        co_return JsonValue(std::move(answer));
    };
}

// The edit as the task screen saves it: one task renamed, its other fields as they were.
QCoro::Task<> sharedBenchEdit(AccountDatabase& records, const QString& taskKey, const QString& name)
{
    // The same call serves the shared boats and the account, so these edits differ just in the
    // database behind records. The name goes in as a temporary, which lives long enough because
    // the caller waits for the task within the same expression.
    return MaintenanceTaskRecords::updateCrewMaintenanceTask(records, 1, QStringLiteral("engine"), QString(), name,
                                                             QStringLiteral("Μηχανικός"), QStringLiteral("Engineer"),
                                                             taskKey);
}

// Each iteration renames the edited task, so every edit changes one shared field.
void benchEdit(benchmark::State& state, AccountDatabase* records, QString taskKey)
{
    int round = 0;
    for (auto _ : state)
        bench::resultOf(sharedBenchEdit(*records, taskKey, QStringLiteral("Edited %1").arg(++round)));
}

void benchRefresh(benchmark::State& state, SharedBoatDatabase* shared)
{
    // The crew answers with the same lists each time, so the iterations fetch equal data.
    for (auto _ : state)
        bench::resultOf(shared->refresh());
}

[[noreturn]] void rawSharedAbort(sqlite3* db, const char* what)
{
    // The message is the connection's latest error, so this has to be called straight after the
    // failing call.
    std::fprintf(stderr, "shared_edit_bench raw: %s: %s\n", what, sqlite3_errmsg(db));
    std::exit(2);
}

// The refresh and the edit through the SQLite C API on a projection of the same schema: the
// same crew calls, then the same rows inserted through one statement per table, texts bound
// without a copy; the edit's UPDATE, then the rows it touched read back.
class RawSharedProjection {
public:
    explicit RawSharedProjection(SharedBoatDatabase::CrewCall crew) : m_crew(std::move(crew))
    {
        // The projection owns the connection and m_db merely borrows its handle, so m_db is good
        // for as long as m_projection lives.
        m_projection = bench::resultOf(AccountDatabase::createSharedProjection());
        m_db = m_projection->handle();
        // The hook keeps a pointer to this object, which is why the object can be neither copied
        // nor moved.
        sqlite3_preupdate_hook(m_db, &RawSharedProjection::touched, this);
    }
    ~RawSharedProjection()
    {
        // The hook and the statements go first, while the connection is still open; m_projection
        // closes it after this body. Finalizing a statement that was never prepared does nothing.
        sqlite3_preupdate_hook(m_db, nullptr, nullptr);
        sqlite3_finalize(m_update);
        sqlite3_finalize(m_readBack);
    }
    RawSharedProjection(const RawSharedProjection&) = delete;
    RawSharedProjection& operator=(const RawSharedProjection&) = delete;

    // Fetches everything first, then replaces the rows in one transaction, then notes the tasks'
    // revisions. It must run once before the first edit, which needs both the rows and the
    // revisions.
    void refresh()
    {
        const JsonValue arguments(JsonValue::Members{{QStringLiteral("boatId"), QStringLiteral("bench-ws")}});
        const JsonValue first = bench::resultOf(m_crew(QStringLiteral("getSharedBoat"), arguments));
        std::vector<std::pair<QString, JsonValue>> fetched;
        const JsonValue tables = first.value(QStringLiteral("tables"));
        for (const JsonValue& table : tables.items()) {
            JsonValue listing = arguments;
            listing.insert(QStringLiteral("table"), table.value(QStringLiteral("key")));
            JsonValue answer = bench::resultOf(m_crew(QStringLiteral("listRecords"), listing));
            fetched.emplace_back(table.value(QStringLiteral("key")).toString(), answer.take(QStringLiteral("records")));
        }
        // The boat is asked for a second time, now with the meters, and the answer is dropped: the
        // call is made so that the number of crew calls matches.
        JsonValue again = arguments;
        again.insert(QStringLiteral("includeCharterMeters"), true);
        bench::resultOf(m_crew(QStringLiteral("getSharedBoat"), again));

        exec("BEGIN");
        const std::vector<SharedBoatTable>& schema = sharedBoatSchema().tables();
        // Tables are emptied from the schema's last to its first, and the boat's own row goes
        // after them.
        for (auto table = schema.rbegin(); table != schema.rend(); ++table)
            exec(QStringLiteral("DELETE FROM \"%1\"").arg(table->key).toUtf8());
        exec("DELETE FROM boats");
        // One fixed time for all rows. It is bound without a copy, so it has to stay alive until
        // the last insert has run.
        const QByteArray now = QByteArrayLiteral("2026-05-01T10:00:00.000");
        // The boat takes local id 1, the boat_id that the inserted records and the edit's WHERE
        // use.
        sqlite3_stmt* boat = prepare(
            "INSERT INTO boats (id, uuid, name, created_at, updated_at) VALUES (1, 'shared_bench-ws', 'Bench', ?, ?)");
        bindUtf8(boat, 1, now);
        bindUtf8(boat, 2, now);
        stepDone(boat);
        sqlite3_finalize(boat);
        // Local ids first, so a movement finds its item's.
        for (const auto& [table, records] : fetched) {
            // The map is kept from one refresh to the next, so a record known before keeps its
            // local id. A new one gets the map's size plus one: 1 in an empty map, 4 after three.
            // Entries are never removed, so no number is given twice.
            QHash<QString, qint64>& ids = m_localIds[table];
            for (const JsonValue& record : records.items()) {
                const QString sharedId = record.value(QStringLiteral("id")).toString();
                if (!ids.contains(sharedId))
                    ids.insert(sharedId, ids.size() + 1);
            }
        }
        for (const auto& [table, records] : fetched)
            insertRecords(table, records, now);
        exec("COMMIT");
        // The edit touches just the tasks, so theirs are the revisions worth keeping. Each refresh
        // sets them back to the listed ones, dropping what earlier commits had raised.
        for (const auto& [table, records] : fetched) {
            if (table != QLatin1String("maintenance_tasks"))
                continue;
            const QHash<QString, qint64>& ids = m_localIds.value(table);
            for (const JsonValue& record : records.items()) {
                const QString sharedId = record.value(QStringLiteral("id")).toString();
                m_known[ids.value(sharedId)] = Known{sharedId, record.value(QStringLiteral("revision")).toInt()};
            }
        }
    }

    // commit: the touched row also goes to the crew function as one change set, as the
    // program sends it, before the transaction ends.
    void edit(const QString& taskKey, const QString& name, bool commit)
    {
        exec("BEGIN");
        // The hook also fires during a refresh, so the set may hold thousands of inserted tasks.
        // Without the clear, this edit would read them all back and send them.
        m_touched.clear();
        // Prepared at the first edit and kept, so later edits pay for binding and running alone.
        if (!m_update)
            m_update = prepare(
                "UPDATE maintenance_tasks SET name_el = ?, name_en = ?, role_el = ?, role_en = ?, category = ?, "
                "description_el = ?, description_en = ? WHERE boat_id = ? AND task_key = ?");
        const QString roleEl = QStringLiteral("Μηχανικός");
        bindText(m_update, 1, name);
        bindText(m_update, 2, name);
        bindText(m_update, 3, roleEl);
        bindText(m_update, 4, QStringLiteral("Engineer"));
        bindText(m_update, 5, QStringLiteral("engine"));
        // A default-made QString is null, so both descriptions are bound as NULL and not as empty
        // text.
        bindText(m_update, 6, QString());
        bindText(m_update, 7, QString());
        sqlite3_bind_int64(m_update, 8, 1);
        bindText(m_update, 9, taskKey);
        // The hook runs inside this step and fills m_touched with the changed row's id, which the
        // loop below reads.
        stepDone(m_update);
        sqlite3_reset(m_update);
        if (!m_readBack) {
            // The shared fields, as the program reads them: NULL for one the table lacks.
            const QStringList columns = m_projection->tableColumns(QStringLiteral("maintenance_tasks"));
            // The id is column 0, so shared field f stands in column f + 1. A field the table
            // lacks still takes its place as NULL, which keeps that count right.
            QByteArray sql = "SELECT id";
            for (const SharedBoatField& field : sharedBoatSchema().table(QStringLiteral("maintenance_tasks"))->fields)
                sql += columns.contains(field.key) ? ", \"" + field.key.toUtf8() + '"' : QByteArray(", NULL");
            m_readBack = prepare(sql + " FROM maintenance_tasks WHERE id = ?");
        }
        const SharedBoatTable& schema = *sharedBoatSchema().table(QStringLiteral("maintenance_tasks"));
        JsonValue changes = JsonValue::array();
        // The set is walked in ascending id order, and the changes are built in that order.
        for (const sqlite3_int64 id : m_touched) {
            sqlite3_bind_int64(m_readBack, 1, id);
            // The id is the table's key, so this finds one row at most.
            while (sqlite3_step(m_readBack) == SQLITE_ROW) {
                // The sizes are added up so that each column is really read, also in the edit that
                // sends nothing.
                for (int c = 0; c < sqlite3_column_count(m_readBack); ++c)
                    m_read += sqlite3_column_bytes(m_readBack, c);
                if (!commit)
                    continue;
                // The change as commitRecords takes it: every shared field, defaults for NULLs.
                JsonValue data = JsonValue::object();
                // Field 0 is read from column 1, field 1 from column 2, and so on, past the id.
                for (size_t f = 0; f < schema.fields.size(); ++f) {
                    const int c = int(f) + 1;
                    switch (sqlite3_column_type(m_readBack, c)) {
                    case SQLITE_NULL:
                        data.insert(schema.fields[f].key, schema.fields[f].defaultValue);
                        break;
                    case SQLITE_INTEGER:
                        data.insert(schema.fields[f].key, qint64(sqlite3_column_int64(m_readBack, c)));
                        break;
                    case SQLITE_FLOAT:
                        data.insert(schema.fields[f].key, sqlite3_column_double(m_readBack, c));
                        break;
                    default:
                        data.insert(schema.fields[f].key,
                                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_readBack, c)),
                                                      sqlite3_column_bytes(m_readBack, c)));
                    }
                }
                // The shared id and revision come from the last refresh or commit. For an id that
                // neither has noted, the lookup would add an empty entry with revision 0.
                const Known& known = m_known[id];
                changes.append(
                    JsonValue(JsonValue::Members{{QStringLiteral("table"), QStringLiteral("maintenance_tasks")},
                                                 {QStringLiteral("action"), QStringLiteral("update")},
                                                 {QStringLiteral("data"), std::move(data)},
                                                 {QStringLiteral("recordId"), known.sharedId},
                                                 {QStringLiteral("revision"), known.revision}}));
            }
            sqlite3_reset(m_readBack);
        }
        if (commit) {
            JsonValue arguments = JsonValue::object();
            arguments.insert(QStringLiteral("boatId"), QStringLiteral("bench-ws"));
            // A new id for each commit, so two edits never send the same request.
            arguments.insert(QStringLiteral("requestId"), QUuid::createUuid().toString(QUuid::WithoutBraces));
            arguments.insert(QStringLiteral("changes"), std::move(changes));
            const JsonValue answer = bench::resultOf(m_crew(QStringLiteral("commitRecords"), std::move(arguments)));
            const JsonValue records = answer.value(QStringLiteral("records"));
            // The answers are paired with the touched ids by position. This holds because the crew
            // answers one record per change and each touched row gave one change. After a first
            // edit sent with revision 1, the task is known at 2.
            auto id = m_touched.begin();
            for (const JsonValue& record : records.items())
                m_known[*id++].revision = record.value(QStringLiteral("revision")).toInt();
        }
        exec("COMMIT");
    }

    qint64 read() const { return m_read; }

private:
    // The hook the program's watch uses, which reports every row a write touches.
    static void touched(void* self, sqlite3*, int operation, const char*, const char* table, sqlite3_int64 oldRowid,
                        sqlite3_int64 newRowid)
    {
        if (std::strcmp(table, "maintenance_tasks") != 0)
            return;
        // The static hook gets back the object registered with it. An insert has no old row and a
        // delete no new one, so those ids are left out. An update gives both, and the set keeps
        // one when they are equal.
        auto& rows = static_cast<RawSharedProjection*>(self)->m_touched;
        if (operation != SQLITE_INSERT)
            rows.insert(oldRowid);
        if (operation != SQLITE_DELETE)
            rows.insert(newRowid);
    }

    void insertRecords(const QString& table, const JsonValue& records, const QByteArray& now)
    {
        // The columns are taken from the first record, so an empty table has no statement to
        // build.
        if (records.size() == 0)
            return;
        // The columns: the data keys the table has, in the order the records bring them, then
        // the id and the projection's own.
        const QStringList columns = m_projection->tableColumns(table);
        const JsonValue& firstRecordData = *records.at(0).find(QStringLiteral("data"));
        const JsonValue::Members& firstData = firstRecordData.members();
        std::vector<int> parameterOf; // per data member, 0 for a key the table lacks
        QByteArray names;
        int parameters = 0;
        for (const auto& [key, value] : firstData) {
            // Parameters are numbered over the kept keys alone: with the second of three keys
            // missing from the table, the members map to 1, 0 and 2.
            const bool kept = columns.contains(key);
            parameterOf.push_back(kept ? ++parameters : 0);
            if (kept)
                names += '"' + key.toUtf8() + "\",";
        }
        names += "id";
        const int idParameter = ++parameters;
        std::vector<std::pair<QByteArray, int>> own;
        // The projection's own columns take the next numbers after the id, each just where the
        // table has it.
        for (const char* column : {"boat_id", "uuid", "created_at", "updated_at"}) {
            if (columns.contains(QLatin1String(column))) {
                names += QByteArray(",") + column;
                own.emplace_back(column, ++parameters);
            }
        }
        // One mark per parameter, the first already there: three parameters give ?,?,?.
        QByteArray marks = "?";
        for (int p = 1; p < parameters; ++p)
            marks += ",?";
        sqlite3_stmt* insert = prepare("INSERT INTO \"" + table.toUtf8() + "\" (" + names + ") VALUES (" + marks + ")");
        // This is a copy of the map, so it stays good even if the lookup on the next line has to
        // add an entry to m_localIds.
        const QHash<QString, qint64>& ids = m_localIds.value(table);
        const QHash<QString, qint64>& items = m_localIds[QStringLiteral("inventory_items")];
        for (const JsonValue& record : records.items()) {
            const JsonValue& data = *record.find(QStringLiteral("data"));
            const JsonValue::Members& members = data.members();
            // One statement and one column map serve the whole table, so each record must bring
            // the same keys in the same order. A differing one would put values into the wrong
            // columns, and ends the run instead.
            if (members.size() != firstData.size())
                sharedBenchAbort("the records' data keys differ");
            for (size_t m = 0; m < members.size(); ++m) {
                const auto& [key, value] = members[m];
                if (key != firstData[m].first)
                    sharedBenchAbort("the records' data keys differ");
                if (parameterOf[m] == 0)
                    continue;
                if (key == QLatin1String("item_id")) {
                    // The shared item id becomes the local one, which was given out before any
                    // insert, so the order of the tables does not matter. Local ids start at 1, so
                    // 0 means no item was found, and NULL is bound.
                    const qint64 item = value.isString() ? items.value(value.toString()) : 0;
                    if (item > 0)
                        sqlite3_bind_int64(insert, parameterOf[m], item);
                    else
                        sqlite3_bind_null(insert, parameterOf[m]);
                    continue;
                }
                bindJson(insert, parameterOf[m], value);
            }
            const JsonValue& sharedId = *record.find(QStringLiteral("id"));
            sqlite3_bind_int64(insert, idParameter, ids.value(sharedId.toString()));
            for (const auto& [column, parameter] : own) {
                if (column == "boat_id")
                    sqlite3_bind_int64(insert, parameter, 1);
                else if (column == "uuid")
                    bindJson(insert, parameter, sharedId);
                else
                    bindUtf8(insert, parameter, now);
            }
            // The row is written before the next record is bound, while the borrowed texts are
            // still held.
            stepDone(insert);
            // A reset leaves the old bindings in place; nothing carries over, because each record
            // binds all the parameters again.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
    }

    // A text's bytes stay with the value until the next bind, so SQLite need not copy them.
    void bindJson(sqlite3_stmt* statement, int index, const JsonValue& value)
    {
        // SQLite has no boolean type, so true and false go in as 1 and 0.
        switch (value.kind()) {
        case JsonValue::Kind::Null:
            sqlite3_bind_null(statement, index);
            return;
        case JsonValue::Kind::Bool:
            sqlite3_bind_int64(statement, index, value.toBool() ? 1 : 0);
            return;
        case JsonValue::Kind::Integer:
            sqlite3_bind_int64(statement, index, value.toInt());
            return;
        case JsonValue::Kind::Real:
            sqlite3_bind_double(statement, index, value.toReal());
            return;
        default:
            bindText(statement, index, value.toString());
        }
    }

    void bindText(sqlite3_stmt* statement, int index, const QString& text)
    {
        // Null and empty differ here: a null QString becomes NULL, while an empty one is stored as
        // empty text.
        if (text.isNull()) {
            sqlite3_bind_null(statement, index);
            return;
        }
        // The held copy shares its characters with text, so the pointer bound below stays good
        // after the caller's string is gone. Slots are shared out by index over 64 places:
        // parameters 1 and 65 would meet in one, so a statement must not bind texts that far
        // apart. Another statement may take over a slot too, so texts are bound anew before each
        // run.
        m_held[size_t(index) % m_held.size()] = text;
        // The length is in bytes, two per UTF-16 unit: the 8 letters of Engineer give 16.
        sqlite3_bind_text16(statement, index, text.constData(), int(text.size() * 2), SQLITE_STATIC);
    }

    void bindUtf8(sqlite3_stmt* statement, int index, const QByteArray& text)
    {
        // Nothing is held here, so the caller must keep the bytes alive until the statement has
        // run.
        sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_STATIC);
    }

    // The caller owns the statement and has to finalize it before the connection closes.
    sqlite3_stmt* prepare(const QByteArray& sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
            rawSharedAbort(m_db, sql.constData());
        return statement;
    }

    void stepDone(sqlite3_stmt* statement)
    {
        // For statements that return no rows; a returned row would end the run just as an error
        // does.
        if (sqlite3_step(statement) != SQLITE_DONE)
            rawSharedAbort(m_db, "step");
    }

    void exec(const QByteArray& sql)
    {
        if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            rawSharedAbort(m_db, sql.constData());
    }

    // The tasks' shared ids and revisions, by local id.
    struct Known {
        QString sharedId;
        // The revision the next change set is based on, raised by each commit's answer.
        qint64 revision = 0;
    };

    SharedBoatDatabase::CrewCall m_crew;
    QHash<qint64, Known> m_known;
    std::unique_ptr<Database> m_projection;
    sqlite3* m_db = nullptr;
    // Per table, shared id to local id. It outlives a refresh, so that ids stay the same.
    QHash<QString, QHash<QString, qint64>> m_localIds;
    // Keeps each bound text alive until its parameter is bound again.
    std::vector<QString> m_held = std::vector<QString>(64);
    // Task ids the hook has reported since the last clear, sorted and without duplicates.
    std::set<sqlite3_int64> m_touched;
    sqlite3_stmt* m_update = nullptr;
    sqlite3_stmt* m_readBack = nullptr;
    // Bytes read back over all edits so far, used just to keep the reads from being optimised
    // away.
    qint64 m_read = 0;
};

void benchRawRefresh(benchmark::State& state, RawSharedProjection* raw)
{
    for (auto _ : state)
        raw->refresh();
}

void benchRawEdit(benchmark::State& state, RawSharedProjection* raw, bool commit)
{
    int round = 0;
    for (auto _ : state)
        raw->edit(kSharedBenchEdited, QStringLiteral("Edited %1").arg(++round), commit);
    benchmark::DoNotOptimize(raw->read());
}

int sharedBenchCount(SharedBoatDatabase& shared)
{
    // Counts through the boat's own read path, so the check sees what the opened projection really
    // holds.
    return bench::resultOf(shared.records().read([](Database& projection) {
        return projection.scalar(QStringLiteral("SELECT COUNT(*) FROM maintenance_tasks")).toInt()
            + projection.scalar(QStringLiteral("SELECT COUNT(*) FROM inventory_items")).toInt()
            + projection.scalar(QStringLiteral("SELECT COUNT(*) FROM inventory_movements")).toInt();
    }));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchAccount account;
    Database& db = account.database();
    // A fresh child skips the fill, yet the lists and counts below still come from this account,
    // so it must already hold the rows there.
    if (!bench::isFreshChild())
        fillSharedBenchBoat(db);

    SharedBoatDatabase shared(QStringLiteral("bench-ws"));
    // The crew call is put in place before open, so that opening is answered in process as well.
    shared.setCrewCallForTesting(sharedBenchCrew(sharedBenchRecords(db)));
    bench::resultOf(shared.open());
    // 4,000 tasks and twice 3,000 for items and movements. A smaller projection would make the
    // edit and the refresh look faster than they are.
    if (sharedBenchCount(shared) != kSharedBenchTasks + 2 * kSharedBenchItems)
        sharedBenchAbort("the projection does not hold the 10,000 records");
    SharedBoatDatabase small(QStringLiteral("bench-ws"));
    small.setCrewCallForTesting(sharedBenchCrew(sharedBenchRecords(db, kSharedBenchSmallShare)));
    bench::resultOf(small.open());
    // A tenth of the 10,000 gives 1,000, with no remainder in any of the three tables.
    if (sharedBenchCount(small) != (kSharedBenchTasks + 2 * kSharedBenchItems) / kSharedBenchSmallShare)
        sharedBenchAbort("the small projection does not hold the 1,000 records");
    RawSharedProjection raw(sharedBenchCrew(sharedBenchRecords(db)));
    // Run once outside the timing, because the raw edits need the rows and revisions it brings.
    raw.refresh();

    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("Edit/shared", benchEdit, &shared.records(), kSharedBenchEdited)->Unit(ms);
    benchmark::RegisterBenchmark("Edit/shared1000", benchEdit, &small.records(), kSharedBenchSmallEdited)->Unit(ms);
    // This one edits the account database itself, the source of the lists, which were read before
    // any benchmark runs.
    benchmark::RegisterBenchmark("Edit/account", benchEdit, &AccountDatabase::instance(), kSharedBenchEdited)->Unit(ms);
    // Both raw edits work on the same object, so its statements and known revisions carry over
    // from one to the other. The flag decides whether the change set is built and sent.
    benchmark::RegisterBenchmark("Edit/raw", benchRawEdit, &raw, false)->Unit(ms);
    benchmark::RegisterBenchmark("Edit/rawCommit", benchRawEdit, &raw, true)->Unit(ms);
    benchmark::RegisterBenchmark("Refresh/shared", benchRefresh, &shared)->Unit(ms);
    benchmark::RegisterBenchmark("Refresh/raw", benchRawRefresh, &raw)->Unit(ms);

    // The status is kept, and not returned at once, so that both boats are closed while the
    // account and the application still exist.
    const int status = bench::runPairedBenchmarks(
        argc, argv,
        {{"one field edit, shared / raw UPDATE and touched rows read back (goal <= 2)", "Edit/shared", "Edit/raw",
          true},
         {"one field edit, shared / the same raw and its change set sent", "Edit/shared", "Edit/rawCommit", true},
         {"one field edit, 10,000 / 1,000 records (goal <= 1.2)", "Edit/shared", "Edit/shared1000", true},
         {"one field edit, shared / account", "Edit/shared", "Edit/account"},
         {"refresh of 10,000 records / the same crew calls and inserts raw (goal <= 2)", "Refresh/shared",
          "Refresh/raw", true}});
    bench::resultOf(small.close());
    bench::resultOf(shared.close());
    return status;
}
