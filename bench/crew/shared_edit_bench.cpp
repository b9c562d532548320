// One field edit of a shared boat of 10,000 records beside the same edit on an account
// database holding the same rows, and a refresh of those 10,000 records. The crew function is
// answered in process (the boat's crew call seam), so only the local part is measured: the
// before and after reads, the comparison, the change set, the commit and the bookkeeping.

#include "app/crew/shared_boat_database.h"
#include "app/crew/shared_boat_schema.h"
#include "app/crew/shared_change_set.h"
#include "app/maintenance/maintenance_task_records.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/transaction.h"
#include "bench/support/bench_support.h"
#include "bench/support/paired_ratio_reporter.h"

#include <QCoreApplication>
#include <QHash>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace pelorin;

// The boat's records: tasks, items and one movement per item, 10,000 in all.
constexpr int kSharedBenchTasks = 4000;
constexpr int kSharedBenchItems = 3000;
// Must be a task_key that the fill produces; with 4,000 tasks, number 2000 lies in the middle of
// the table.
const QString kSharedBenchEdited = QStringLiteral("task-2000");

[[noreturn]] void sharedBenchAbort(const char* message)
{
    std::fprintf(stderr, "shared_edit_bench: %s\n", message);
    std::exit(2);
}

// The order matters: the boat comes before the rows that carry its id, and the items before the
// movements that point at them.
void fillSharedBenchBoat(Database& db)
{
    Transaction transaction(db);
    bench::fillTable(db, QStringLiteral("boats"), 1, [](int) {
        return Row{{"id", 1}, {"uuid", QStringLiteral("bench-boat")}, {"name", QStringLiteral("Bench")}};
    });
    bench::fillTable(db, QStringLiteral("maintenance_tasks"), kSharedBenchTasks, [](int i) {
        return Row{{"boat_id", 1}, {"category", QStringLiteral("engine")}, {"task_key", QStringLiteral("task-%1").arg(i)},
                   {"name_el", QStringLiteral("Εργασία %1").arg(i)}, {"name_en", QStringLiteral("Task %1").arg(i)},
                   {"role_el", QStringLiteral("Μηχανικός")}, {"role_en", QStringLiteral("Engineer")}, {"is_custom", 1}};
    });
    bench::fillTable(db, QStringLiteral("inventory_items"), kSharedBenchItems, [](int i) {
        return Row{{"boat_id", 1}, {"name", QStringLiteral("Item %1").arg(i)}, {"category", QStringLiteral("engine")},
                   {"quantity", 2.0}, {"uuid", QStringLiteral("item-%1").arg(i)}};
    });
    // The database assigns the item ids, so the first one is read back. firstItem + i names the
    // matching item only while the ids run without gaps.
    const qint64 firstItem = db.scalar(QStringLiteral("SELECT MIN(id) FROM inventory_items")).toInt();
    bench::fillTable(db, QStringLiteral("inventory_movements"), kSharedBenchItems, [firstItem](int i) {
        return Row{{"item_id", firstItem + i}, {"movement_type", QStringLiteral("in")}, {"quantity_change", 2.0},
                   {"quantity_after", 2.0}, {"uuid", QStringLiteral("move-%1").arg(i)}};
    });
    transaction.commit();
}

// The account's rows as the crew function would list them: per table, {id, revision, data}
// with references as shared ids.
QHash<QString, JsonValue> sharedBenchRecords(Database& db)
{
    QHash<QString, JsonValue> listed;
    // Maps an item's local id to its shared id. It is filled while the items are listed and read
    // while the movements are, so inventory_items has to come before inventory_movements in the
    // loop below.
    QHash<qint64, QString> itemIds;
    for (const QString& table : {QStringLiteral("maintenance_tasks"), QStringLiteral("inventory_items"), QStringLiteral("inventory_movements")}) {
        const SharedBoatTable* schema = sharedBoatSchema().table(table);
        JsonValue records = JsonValue::array();
        for (const Row& row : db.query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY id"))) {
            // The table name goes in front of the local id because ids can repeat between tables:
            // task 5 and item 5 become "maintenance_tasks5" and "inventory_items5", two different
            // inputs.
            const QString id = sharedRecordIdentity(table + QString::number(row.value(QStringLiteral("id")).toInt()));
            if (table == QLatin1String("inventory_items"))
                itemIds.insert(row.value(QStringLiteral("id")).toInt(), id);
            JsonValue data = JsonValue::object();
            // Only the schema's fields are listed; other columns of the SELECT * are dropped.
            // item_id is the one reference translated here, since a local row number means nothing
            // outside this database.
            for (const SharedBoatField& field : schema->fields) {
                const SqlValue value = row.value(field.key);
                data.insert(field.key, field.key == QLatin1String("item_id") ? JsonValue(itemIds.value(value.toInt()))
                                                                             : JsonValue::fromSqlValue(value));
            }
            records.append(JsonValue(JsonValue::Members{
                {QStringLiteral("id"), id}, {QStringLiteral("revision"), 1}, {QStringLiteral("data"), data}, {QStringLiteral("attachment"), JsonValue()}}));
        }
        listed.insert(table, records);
    }
    return listed;
}

// The crew function as the boat needs it here: the owner's workspace, its listed tables, and
// a commit that gives every change its next revision.
SharedBoatDatabase::CrewCall sharedBenchCrew(QHash<QString, JsonValue> listed)
{
    // The closure owns the listed tables and the coroutine reads them through it, so the closure
    // must outlive each call; op and arguments are taken by value and live in the coroutine's own
    // frame.
    return [listed = std::move(listed)](QString op, JsonValue arguments) -> QCoro::Task<JsonValue> {
        if (op == QLatin1String("getSharedBoat")) {
            JsonValue tables = JsonValue::array();
            // Built from the keys of the listed tables, so every table announced here can also be
            // listed; QHash gives them in no fixed order.
            for (const QString& key : listed.keys())
                tables.append(JsonValue(JsonValue::Members{{QStringLiteral("key"), key}}));
            JsonValue boat(JsonValue::Members{{QStringLiteral("id"), QStringLiteral("bench-ws")}, {QStringLiteral("name"), QStringLiteral("Bench")},
                                              {QStringLiteral("owner"), true}, {QStringLiteral("permissions"), JsonValue::object()},
                                              {QStringLiteral("profile"), JsonValue::object()}, {QStringLiteral("profileRevision"), 1}});
            co_return JsonValue(JsonValue::Members{{QStringLiteral("boat"), boat}, {QStringLiteral("tables"), tables},
                                                   {QStringLiteral("charterMeters"), JsonValue::array()}});
        }
        // Answers a whole table at once from the rows captured at the start. The commit below does
        // not change them, so every refresh is served the same 10,000 records.
        if (op == QLatin1String("listRecords"))
            co_return JsonValue(JsonValue::Members{{QStringLiteral("records"), listed.value(arguments.value(QStringLiteral("table")).toString())}});
        // Any other operation ends the run, so no time is reported for a call without a proper
        // answer.
        if (op != QLatin1String("commitRecords"))
            sharedBenchAbort("an operation the bench does not answer");
        JsonValue records = JsonValue::array();
        const JsonValue changes = arguments.value(QStringLiteral("changes"));
        for (const JsonValue& change : changes.items()) {
            // A change with a text requestId gets an id derived from it; any other keeps the
            // recordId it named. The answers follow the order of the changes, and each revision
            // goes up by one, so an edit sent with revision 1 comes back with 2.
            const JsonValue requestId = change.value(QStringLiteral("requestId"));
            records.append(JsonValue(JsonValue::Members{
                {QStringLiteral("id"), requestId.isString() ? JsonValue(sharedRecordIdentity(requestId.toString())) : change.value(QStringLiteral("recordId"))},
                {QStringLiteral("revision"), change.value(QStringLiteral("revision")).toInt() + 1}}));
        }
        co_return JsonValue(JsonValue::Members{{QStringLiteral("records"), records}});
    };
}

// Each iteration renames the edited task, so every edit changes one shared field.
void benchEdit(benchmark::State& state, AccountDatabase* records)
{
    int round = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("Edited %1").arg(++round);
        // The same call serves both sides: main passes either the shared boat's records or the
        // account database, so the gap between the two times is the cost of sharing. The role
        // texts repeat the filled ones.
        bench::resultOf(MaintenanceTaskRecords::updateCrewMaintenanceTask(*records, 1, QStringLiteral("engine"), QString(), name,
                                                                          QStringLiteral("Μηχανικός"), QStringLiteral("Engineer"),
                                                                          kSharedBenchEdited));
    }
}

void benchRefresh(benchmark::State& state, SharedBoatDatabase* shared)
{
    for (auto _ : state)
        bench::resultOf(shared->refresh());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchAccount account;
    Database& db = account.database();
    // The account is filled first because the crew answers are built from its rows; both sides of
    // the edit comparison thus start from the same data.
    fillSharedBenchBoat(db);

    SharedBoatDatabase shared(QStringLiteral("bench-ws"));
    // Set before open(), so that any call made while opening is answered in process too.
    shared.setCrewCallForTesting(sharedBenchCrew(sharedBenchRecords(db)));
    bench::resultOf(shared.open());
    // Reads the counts back from the shared boat's own database: 4,000 + 3,000 + 3,000 = 10,000.
    // Fewer rows could make both the edit and the refresh look cheaper than they are.
    if (bench::resultOf(shared.records().read([](Database& projection) {
            return projection.scalar(QStringLiteral("SELECT COUNT(*) FROM maintenance_tasks")).toInt()
                   + projection.scalar(QStringLiteral("SELECT COUNT(*) FROM inventory_items")).toInt()
                   + projection.scalar(QStringLiteral("SELECT COUNT(*) FROM inventory_movements")).toInt();
        })) != kSharedBenchTasks + 2 * kSharedBenchItems)
        sharedBenchAbort("the projection does not hold the 10,000 records");

    const auto ms = benchmark::kMillisecond;
    // Only addresses are handed over, so shared has to live and stay open until the run ends.
    benchmark::RegisterBenchmark("Edit/shared", benchEdit, &shared.records())->Unit(ms);
    benchmark::RegisterBenchmark("Edit/account", benchEdit, &AccountDatabase::instance())->Unit(ms);
    benchmark::RegisterBenchmark("Refresh/shared", benchRefresh, &shared)->Unit(ms);

    // The refresh has no account counterpart, so its second name is empty.
    const int status = bench::runPairedBenchmarks(argc, argv,
                                                  {{"one field edit, shared / account (goal: shared < 50 ms)", "Edit/shared", "Edit/account"},
                                                   {"refresh of 10,000 records", "Refresh/shared", ""}});
    bench::resultOf(shared.close());
    return status;
}
