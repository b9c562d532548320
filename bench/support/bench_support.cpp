/*
 * Sets up a benchmark account, fills its tables with sample rows and runs the registered
 * benchmarks. Constructing a BenchAccount chooses the account's folder, points the application
 * paths at it and signs in a fixed user, after which database() gives access for filling.
 * fillBoatRecords goes through the boats and hands each table to fillTable, which reads the
 * required columns from the schema and gets missing values from sampleValue. runBenchmarks comes
 * last, once the caller has registered its benchmarks.
 */
#include "bench/support/bench_support.h"

#include "app/shell/area_ports.h"

#include "app/account/current_user.h"
#include "app/core/local_zone.h"
#include "app/core/paths.h"
#include "app/core/read_heap.h"
#include "app/store/database.h"
#include "app/backup/auto_backup_scheduler.h"
#include "app/store/account_database.h"
#include "app/store/transaction.h"

#include <QStringList>
#include <benchmark/benchmark.h>

namespace pelorin::bench {
namespace {

// The column name is checked before the type, so a date column gets a date whatever its declared
// type. Row 30 gives month 7 and day 3, 2026-07-03; days stop at 28, which every month has.
SqlValue sampleValue(const QString& column, const QString& type, int row)
{
    if (column.endsWith(QLatin1String("_date")) || column.endsWith(QLatin1String("_at")))
        return QStringLiteral("2026-%1-%2T10:00:00.000")
            .arg(row % 12 + 1, 2, 10, QLatin1Char('0'))
            .arg(row % 28 + 1, 2, 10, QLatin1Char('0'));
    if (type.contains(QLatin1String("INT")))
        return row + 1;
    if (type.contains(QLatin1String("REAL")))
        return 1.5 + row;
    return QStringLiteral("%1-%2").arg(column).arg(row);
}

void quietDiagnostics(QtMsgType, const QMessageLogContext&, const QString&)
{
}

} // namespace

void fillTable(Database& db, const QString& table, int count, const std::function<Row(int)>& fixed)
{
    QStringList required;
    QStringList types;
    for (const Row& column : db.query(QStringLiteral("PRAGMA table_info(%1)").arg(table))) {
        // Picks the columns an insert would fail without: NOT NULL, no default and outside the
        // primary key.
        if (column.value("notnull").toInt() == 1 && column.value("dflt_value").isNull()
            && column.value("pk").toInt() == 0) {
            required << column.value("name").toText();
            types << column.value("type").toText().toUpper();
        }
    }
    // Shared by all tables and calls, so text and number samples don't repeat between rows, which
    // matters for unique columns.
    static int serial = 0;
    for (int i = 0; i < count; ++i) {
        const int row = ++serial;
        Row values = fixed(i);
        for (int c = 0; c < required.size(); ++c) {
            // Values from the caller win over samples.
            if (!values.contains(required[c]))
                values.set(required[c], sampleValue(required[c], types[c], row));
        }
        db.insert(table, values);
    }
}

void fillBoatRecords(Database& db, int boats)
{
    static const std::pair<const char*, int> perBoat[] = {
        {"maintenance_log", 400},      {"engine_hours", 300},         {"service_history", 300},
        {"engine_meter_history", 200}, {"fuel_records", 200},         {"service_records", 100},
        {"maintenance_tasks", 100},    {"boat_finance_expenses", 99}, {"boat_charters", 46},
        {"hydraulic_equipment", 50},   {"service_checklists", 50},    {"boat_config", 1},
    };
    AccountDatabase::instance().ensureMeterHistory(db);
    Transaction transaction(db);
    const Rows codes = db.query(QStringLiteral("SELECT code, category FROM medical_catalog ORDER BY id"));
    for (int boat = 1; boat <= boats; ++boat) {
        fillTable(db, QStringLiteral("boats"), 1, [&](int) {
            return Row{{"id", boat},
                       {"uuid", QStringLiteral("boat-%1").arg(boat)},
                       {"name", QStringLiteral("Boat %1").arg(boat)}};
        });
        fillTable(db, QStringLiteral("document_records"), 27, [&](int i) {
            return Row{{"boat_id", boat}, {"document_key", QStringLiteral("doc_%1").arg(i)}, {"enabled", 1}};
        });
        fillTable(db, QStringLiteral("medical_items"), int(codes.size()), [&](int i) {
            return Row{{"boat_id", boat},
                       {"catalog_code", codes[size_t(i)].value("code")},
                       {"category", codes[size_t(i)].value("category")}};
        });
        for (const auto& [table, count] : perBoat)
            fillTable(db, QString::fromLatin1(table), count, [&](int) { return Row{{"boat_id", boat}}; });
    }
    transaction.commit();
}

BenchAccount::BenchAccount()
{
    keepHeapForReads();
    readLocalZoneOnce();
    // Drops Qt's log messages, so that printing them neither costs time nor mixes with the
    // results.
    qInstallMessageHandler(quietDiagnostics);
    if (isFreshChild()) {
        setAccountRoot(freshChildRoot());
    } else {
        m_folder.emplace();
        setAccountRoot(m_folder->path());
    }
    AppPaths::setRootForTesting(accountRoot());
    CurrentUser::instance().setSignedIn(QStringLiteral("bench-account"), QStringLiteral("bench@example.com"));
    AreaPorts::connect();
}

// This body runs before the members are destroyed, so both resets happen while m_folder still
// exists.
BenchAccount::~BenchAccount()
{
    AccountDatabase::resetForTesting();
    AutoBackupScheduler::resetForTesting();
}

Database& BenchAccount::database()
{
    return *resultOf(AccountDatabase::instance().databaseForTesting());
}

// Initialize takes the flags it knows out of argc and argv; any argument left over is reported and
// ends the run with 1 before a benchmark starts.
int runBenchmarks(int& argc, char** argv)
{
    // Measured as the program runs.
    readLocalZoneOnce();
    keepHeapForReads();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace pelorin::bench
