// The record paths beside raw baselines doing the same work in the same process, on the same
// database files and rows, with the ratios printed at the end:
// - the 18 bulk readers against the same SELECTs stepped through the SQLite C API with no row
//   conversion (20 boats of 2,000 records each);
// - the restore of a whole-account backup against one transaction of raw deletes and inserts
//   of the same rows, bound from the same backup values, at 5 and at 20 boats (4x the data) to
//   show it grows linearly;
// - opening a new account file against the same CREATE statements run raw into a new file
//   and the same seeded rows bound into one prepared insert per table, in one transaction;
// - one boat's dashboard load with 1x and with 16x its own data in other boats.

#include "app/account/current_user.h"
#include "app/backup/backup_content.h"
#include "app/backup/backup_document_builder.h"
#include "app/backup/backup_records.h"
#include "app/backup/backup_restore.h"
#include "app/core/json_value.h"
#include "app/dashboard/dashboard_model.h"
#include "app/maintenance/maintenance_defaults.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/database_opener.h"
#include "app/store/transaction.h"
#include "bench/support/bench_support.h"
#include "bench/support/paired_ratio_reporter.h"
#include "bench/support/raw_connection.h"
#include "bench/support/raw_restore.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace {

using namespace pelorin;
using bench::RawConnection;

// Ends the process with status 2 at once, so a failed setup step or raw statement cannot end up as
// a ratio in the report.
[[noreturn]] void pathsAbort(const char* message)
{
    std::fprintf(stderr, "record_paths_bench: %s\n", message);
    std::exit(2);
}

// The signed-in user is shared by the whole process, and the user has to be set before the
// database is asked for. Each bench on an account calls this first, because the setup or an
// earlier bench may have left another account current.
Database& useAccount(const QString& uid)
{
    CurrentUser::instance().setSignedIn(uid, uid + QStringLiteral("@example.com"));
    return *bench::resultOf(AccountDatabase::instance().databaseForTesting());
}

// ---- bulk readers ----

using Reader = QCoro::Task<Rows> (*)(AccountDatabase&);

// Pairs a reader with the SELECT that stands for it in the baseline. The reader pointer also
// serves as the key by which a bench picks out a single entry.
struct BulkRead {
    Reader reader;
    const char* sql;
};

// Each SELECT carries an ORDER BY, so the baseline pays for sorting as well. An entry added or
// removed here changes what the "all18" benches measure, on both sides at once.
const BulkRead kBulkReads[] = {
    {&BackupRecords::getDocumentRecords, "SELECT * FROM document_records ORDER BY id ASC"},
    {&BackupRecords::getAllMedicalItems, "SELECT * FROM medical_items ORDER BY id ASC"},
    {&BackupRecords::getAllServiceRecords, "SELECT * FROM service_records ORDER BY id ASC"},
    {&BackupRecords::getAllServiceHistory, "SELECT * FROM service_history ORDER BY id ASC"},
    {&BackupRecords::getAllEngineHours, "SELECT * FROM engine_hours ORDER BY id ASC"},
    {&BackupRecords::getAllEngineMeterHistory, "SELECT * FROM engine_meter_history ORDER BY id ASC"},
    {&BackupRecords::getAllMaintenanceTasks, "SELECT * FROM maintenance_tasks ORDER BY id ASC"},
    {&BackupRecords::getAllMaintenanceLog, "SELECT * FROM maintenance_log ORDER BY id ASC"},
    {&BackupRecords::getAllBoatConfigs, "SELECT * FROM boat_config ORDER BY id ASC"},
    {&BackupRecords::getAllFuelRecords, "SELECT * FROM fuel_records ORDER BY id ASC"},
    {&BackupRecords::getAllHydraulicEquipment, "SELECT * FROM hydraulic_equipment ORDER BY id ASC"},
    {&BackupRecords::getAllServiceChecklists, "SELECT * FROM service_checklists ORDER BY id ASC"},
    {&BackupRecords::getAllCompanyExpenseCategories,
     "SELECT * FROM company_expense_categories ORDER BY name_el COLLATE NOCASE ASC"},
    {&BackupRecords::getAllCompanyExpenses, "SELECT * FROM company_expenses ORDER BY expense_date DESC, id DESC"},
    {&BackupRecords::getAllCompanyExpensePayments,
     "SELECT * FROM company_expense_payments ORDER BY payment_date DESC, id DESC"},
    {&BackupRecords::getAllCompanyPaymentAudit,
     "SELECT * FROM company_expense_payment_audit ORDER BY changed_at DESC, id DESC"},
    {&BackupRecords::getAllBoatCharters, "SELECT * FROM boat_charters ORDER BY start_date DESC"},
    {&BackupRecords::getAllBoatFinanceExpenses, "SELECT * FROM boat_finance_expenses ORDER BY expense_date DESC"},
};

// Steps through every row and looks at every value where SQLite keeps it: no conversion.

void benchReadersPelorin(benchmark::State& state, const QString& uid, bool maintenanceLogOnly)
{
    // Done before the loop, so switching the account is not timed.
    useAccount(uid);
    AccountDatabase& service = AccountDatabase::instance();
    size_t rows = 0;
    for (auto _ : state) {
        // Starts again at zero in each pass, so the counter shows the rows of one pass and not a
        // sum over all of them.
        rows = 0;
        for (const BulkRead& read : kBulkReads) {
            if (maintenanceLogOnly && read.reader != &BackupRecords::getAllMaintenanceLog)
                continue;
            // The rows are built and freed inside the timing, so a reader is charged for the whole
            // of its result.
            rows += bench::resultOf(read.reader(service)).size();
        }
    }
    state.counters["rows"] = double(rows);
}

// Reads the same file as the program's side, but through a connection of its own that is opened
// before the loop. The sum of what select returns goes to DoNotOptimize, so the compiler cannot
// drop the reads.
void benchReadersRaw(benchmark::State& state, const QString& uid, bool maintenanceLogOnly)
{
    const RawConnection raw(useAccount(uid).path());
    for (auto _ : state) {
        qint64 seen = 0;
        for (const BulkRead& read : kBulkReads) {
            if (maintenanceLogOnly && read.reader != &BackupRecords::getAllMaintenanceLog)
                continue;
            seen += raw.select(read.sql);
        }
        benchmark::DoNotOptimize(seen);
    }
}

// ---- restore ----

struct RestoreData {
    // Holds one account's backup in two forms: content for the program's restore and raw for the
    // baseline. raw is made from content, so both sides write the same values. rows is the total
    // over the raw tables and is reported by both sides.
    BackupContent content;
    bench::RawRestoreTables raw;
    size_t rows = 0;
};

// Takes the backup the long way round: the account is written as a document, parsed back, and then
// turned into raw tables. All of this happens once per account, before any timing.
RestoreData restoreDataOf(const QString& uid)
{
    Database& db = useAccount(uid);
    RestoreData data;
    data.content = BackupContent::fromDocument(
        JsonValue::parse(bench::resultOf(BackupDocumentBuilder::buildBackupData()).view()));
    // The meter history may be absent from a backup. The run ends here in that case, before
    // anything is compared.
    if (!data.content.engineMeterHistory)
        pathsAbort("the backup has no meter history");
    data.raw = bench::rawRestoreTables(data.content, db);
    bench::requireOneColumnListPerTable(data.raw);
    for (const auto& [table, rows] : data.raw)
        data.rows += rows.size();
    return data;
}

// data points into main and must stay alive for the whole run. The first pass restores over the
// filled rows, and later passes restore over the result of the one before.
void benchRestorePelorin(benchmark::State& state, const QString& uid, const RestoreData* data)
{
    useAccount(uid);
    for (auto _ : state) {
        state.PauseTiming();
        // The restore consumes its argument through the move below, so each pass needs a fresh
        // copy. Copying is paused out of the timing because the baseline has no such step.
        BackupContent copy = data->content;
        state.ResumeTiming();
        bench::resultOf(BackupRestore::restoreBackup(AccountDatabase::instance(), std::move(copy)));
    }
    state.counters["rows"] = double(data->rows);
}

// Works on the same file as the program's restore, through a separate connection. data is const,
// so the same tables serve every pass without a copy.
void benchRestoreRaw(benchmark::State& state, const QString& uid, const RestoreData* data)
{
    const RawConnection raw(useAccount(uid).path());
    for (auto _ : state)
        bench::rawRestore(raw.handle(), data->raw);
    state.counters["rows"] = double(data->rows);
}

// ---- new account file ----

// One table's seeded rows, bound as the program binds them: one prepared INSERT, every value
// bound, stepped and reset per row.
struct SeededRows {
    // insert has one mark per column, in table order. The values of each row must come in that
    // same order, because they are bound by position and not by name.
    QByteArray insert;
    Rows rows;
};

// Everything a new account file holds: the CREATE statements in the order the program runs
// them (as the file keeps them), every seeded row and the version, in one transaction.
struct NewFileWork {
    // creates is a single string of statements, each ended by a semicolon, which one call runs in
    // full.
    QByteArray creates;
    std::vector<SeededRows> seeded;
    int version = 0;
};

// Lets the program create a model file and reads back what is in it, so the baseline follows the
// program's schema and default rows without a second copy of them here.
NewFileWork newFileWork(const QString& path)
{
    const std::unique_ptr<Database> made = DatabaseOpener::openFile(path);
    NewFileWork work;
    QStringList tables;
    // Indexes that SQLite makes by itself for UNIQUE or PRIMARY KEY have no sql, and internal
    // tables such as sqlite_sequence cannot be created by a statement, so both are left out. The
    // rowid order puts a table before the indexes made on it.
    for (const Row& row : made->query("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL "
                                      "AND name NOT LIKE 'sqlite_%' ORDER BY rowid")) {
        // The stored sql text has no closing semicolon, so one is added to keep the statements
        // apart.
        work.creates += row.value("sql").toText().toUtf8() + ";\n";
        if (row.value("type").toText() == QLatin1String("table"))
            tables << row.value("name").toText();
    }
    for (const QString& table : tables) {
        const QStringList columns = made->tableColumns(table);
        // SELECT * brings the id columns along too, so the baseline inserts the rows with the ids
        // the program gave them.
        Rows rows = made->query(
            QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(Database::quoteIdentifier(table)));
        // A table without seeded rows gets its CREATE statement only, with no insert to prepare.
        if (rows.empty())
            continue;
        QStringList quoted, marks;
        for (const QString& column : columns) {
            quoted << Database::quoteIdentifier(column);
            marks << QStringLiteral("?");
        }
        // A table with three columns gets its three quoted names and the marks ?,?,?. The arg call
        // with several strings fills all places in one pass, so a % sign inside a name is not
        // taken for another place.
        work.seeded.push_back(
            {QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(Database::quoteIdentifier(table), quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                 .toUtf8(),
             std::move(rows)});
    }
    work.version = made->userVersion();
    return work;
}

// Binds the values in the order the row yields them. SQLite counts parameters from 1, hence the
// increment before the first use.
void bindSeeded(sqlite3_stmt* insert, const Row& row)
{
    int position = 0;
    for (const auto& [column, value] : row) {
        ++position;
        // NULL has to be bound explicitly: sqlite3_reset keeps the old bindings, so a skipped
        // value would repeat the one from the previous row.
        if (value.isNull()) {
            sqlite3_bind_null(insert, position);
        } else if (value.isInteger()) {
            sqlite3_bind_int64(insert, position, value.toInt());
        } else if (value.isReal()) {
            sqlite3_bind_double(insert, position, value.toReal());
        } else if (value.isBlob()) {
            const QByteArray bytes = value.toBlob();
            // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because bytes is
            // gone before the statement is stepped. An empty blob stays a blob of length 0 and
            // does not turn into NULL, since constData() is not null.
            sqlite3_bind_blob(insert, position, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        } else {
            // Whatever is not null, integer, real or blob is bound as text. The length passed is
            // that of the UTF-8 bytes, not of the characters.
            const QByteArray text = value.toText().toUtf8();
            sqlite3_bind_text(insert, position, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
}

QString newFilePath(const QTemporaryDir& folder, int serial)
{
    return folder.filePath(QStringLiteral("new-%1.db").arg(serial));
}

void benchNewFilePelorin(benchmark::State& state, const QTemporaryDir* folder)
{
    // Starts at 0 again on each call. The names can be reused because each pass removes its file.
    int serial = 0;
    for (auto _ : state) {
        const QString path = newFilePath(*folder, ++serial);
        auto db = DatabaseOpener::openFile(path);
        benchmark::DoNotOptimize(db.get());
        // Closing is timed here as it is on the raw side, and it comes before the file is removed.
        db.reset();
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
}

// sqlite3_exec runs all statements in the string one after another and stops at the first that
// fails, which then ends the run.
void rawExec(sqlite3* db, const QByteArray& sql)
{
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        pathsAbort(sqlite3_errmsg(db));
}

void benchNewFileRaw(benchmark::State& state, const QTemporaryDir* folder, const NewFileWork* work)
{
    // The first file is new-1000001.db, far from the low numbers that benchNewFilePelorin uses in
    // the same folder.
    int serial = 1000000;
    const QByteArray version = "PRAGMA user_version = " + QByteArray::number(work->version);
    for (auto _ : state) {
        const QString path = newFilePath(*folder, ++serial);
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // Takes the write lock at once and puts tables, rows and version into one transaction, so
        // the file is committed a single time.
        rawExec(db, "BEGIN IMMEDIATE");
        // The tables must exist before the inserts are prepared, because preparing looks up the
        // table and column names.
        rawExec(db, work->creates);
        for (const SeededRows& seeded : work->seeded) {
            sqlite3_stmt* insert = nullptr;
            if (sqlite3_prepare_v2(db, seeded.insert.constData(), int(seeded.insert.size()), &insert, nullptr)
                != SQLITE_OK)
                pathsAbort(sqlite3_errmsg(db));
            for (const Row& row : seeded.rows) {
                bindSeeded(insert, row);
                if (sqlite3_step(insert) != SQLITE_DONE)
                    pathsAbort(sqlite3_errmsg(db));
                // A stepped statement must be reset before new values can be bound to it. The next
                // bindSeeded call then overwrites every parameter.
                sqlite3_reset(insert);
            }
            // A statement still open would keep the connection alive after sqlite3_close_v2, and
            // with it the file that is about to be removed.
            sqlite3_finalize(insert);
        }
        // user_version is stored in the database file and takes part in the transaction, so it is
        // set before the COMMIT.
        rawExec(db, version);
        rawExec(db, "COMMIT");
        sqlite3_close_v2(db);
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
}

// ---- dashboard ----

constexpr int kDashboardYears = 10;
// The last of the ten years filled: 2026 - 10 + 1 = 2017 is the first. These years are fixed,
// while the expiry dates of documents and medical items move with the current day.
constexpr int kLastDashboardYear = 2026;
// The boat whose dashboard is loaded. It is also the lowest boat id filled, so the other boats
// follow it.
constexpr qint64 kMeasuredBoat = 1;

// Day 0 is 1 January, and the remainder keeps the date inside its year: day 400 becomes day 35,
// which is 5 February. The offsets used below stay under 365; the largest is 23 * 15 = 345, for
// company expenses.
QString dayOf(int year, int dayOfYear)
{
    return QDate(year, 1, 1).addDays(dayOfYear % 365).toString(Qt::ISODate);
}

// One boat with ten years of a charter boat's records: per year 40 charters, 150 boat
// expenses, 24 company expenses of the boat, 100 fuel records, 6 services, 200 completed
// tasks; its documents and medical kit once.
void fillDashboardBoat(Database& db, qint64 boat, const QStringList& taskKeys)
{
    // Company expenses refer to the boat by this uuid, while the other tables filled here use
    // boat_id, so both must belong to the same boat.
    const QString uuid = QStringLiteral("boat-%1").arg(boat);
    bench::fillTable(db, "boats", 1, [&](int) {
        return Row{{"id", boat}, {"uuid", uuid}, {"name", QStringLiteral("Boat %1").arg(boat)}};
    });
    const QDate today = QDate::currentDate();
    // The expiry dates lie on both sides of today: i = 0 expired 60 days ago, i = 5 expires today
    // and i = 26 in 252 days.
    bench::fillTable(db, "document_records", 27, [&](int i) {
        return Row{{"boat_id", boat},
                   {"document_key", QStringLiteral("doc_%1").arg(i)},
                   {"enabled", 1},
                   {"expiry_date", today.addDays(i * 12 - 60).toString(Qt::ISODate)}};
    });
    // Each catalog entry gives one medical item, so the size of the kit follows the default rows
    // of the account file. An empty catalog would give no items.
    const Rows codes = db.query("SELECT code, category FROM medical_catalog ORDER BY id");
    bench::fillTable(db, "medical_items", int(codes.size()), [&](int i) {
        return Row{{"boat_id", boat},
                   {"catalog_code", codes[size_t(i)].value("code")},
                   {"category", codes[size_t(i)].value("category")},
                   {"quantity", 2},
                   {"expiry_date", today.addDays(i * 7 - 20).toString(Qt::ISODate)}};
    });
    // Each year adds 40 + 150 + 24 + 100 + 6 + 200 = 520 rows, so ten years make 5,200 rows per
    // boat.
    for (int year = kLastDashboardYear - kDashboardYears + 1; year <= kLastDashboardYear; ++year) {
        // Keeps the uuids apart across boats, years and rows: boat 3 in 2020 has the tag 3-2020,
        // and its charter 7 is charter-3-2020-7.
        const QString tag = QStringLiteral("%1-%2").arg(boat).arg(year);
        // Charters start every 4 days and end 3 days later, so they do not overlap: the first
        // covers days 120 to 123 and the next starts on day 124.
        bench::fillTable(db, "boat_charters", 40, [&](int i) {
            return Row{{"uuid", QStringLiteral("charter-%1-%2").arg(tag).arg(i)},
                       {"boat_id", boat},
                       {"booking_date", dayOf(year, 60 + i)},
                       {"start_date", dayOf(year, 120 + i * 4)},
                       {"end_date", dayOf(year, 123 + i * 4)},
                       {"gross_cents", 300000 + i * 1000},
                       {"deposit_cents", 90000},
                       {"diesel_cents", 30000},
                       {"cleaning_cents", 15000}};
        });
        // Every third expense, where i % 3 is 0, is "Spare parts"; the other two are "Marina
        // berth".
        bench::fillTable(db, "boat_finance_expenses", 150, [&](int i) {
            return Row{{"uuid", QStringLiteral("expense-%1-%2").arg(tag).arg(i)},
                       {"boat_id", boat},
                       {"expense_date", dayOf(year, i * 2)},
                       {"title", i % 3 ? "Marina berth" : "Spare parts"},
                       {"amount_cents", 2000 + i * 100}};
        });
        bench::fillTable(db, "company_expenses", 24, [&](int i) {
            return Row{{"uuid", QStringLiteral("company-%1-%2").arg(tag).arg(i)},
                       {"boat_uuid", uuid},
                       {"category_code", "operations"},
                       {"title", "Mooring contract"},
                       {"expense_date", dayOf(year, i * 15)},
                       {"amount_cents", 15000}};
        });
        bench::fillTable(db, "fuel_records", 100, [&](int i) {
            return Row{
                {"boat_id", boat}, {"fuel_date", dayOf(year, 90 + i * 2)}, {"liters", 120.0}, {"price_per_liter", 1.7}};
        });
        bench::fillTable(db, "service_history", 6, [&](int i) {
            return Row{{"boat_id", boat},
                       {"service_key", "engine_oil"},
                       {"service_date", dayOf(year, 40 + i * 50)},
                       {"cost", 250.0}};
        });
        // The keys are used in turn, so the 200 completions spread over all default tasks.
        // taskKeys must not be empty, or the remainder would divide by zero.
        bench::fillTable(db, "maintenance_log", 200, [&](int i) {
            return Row{{"boat_id", boat},
                       {"task_key", taskKeys[i % taskKeys.size()]},
                       {"completed_at", dayOf(year, 90 + i) + QStringLiteral("T10:00:00.000")}};
        });
    }
}

// otherBoats comes on top of the measured boat: 1 gives boats 1 and 2, and 16 gives boats 1 to 17.
// The measured boat gets the same records in both accounts, so a difference in load time comes
// from the others.
void fillDashboardAccount(Database& db, int otherBoats)
{
    QStringList taskKeys;
    for (const Row& task : MaintenanceDefaults::all())
        taskKeys << task.value("key").toText();
    // All boats go in with one commit, instead of one for each row.
    Transaction transaction(db);
    for (qint64 boat = kMeasuredBoat; boat <= kMeasuredBoat + otherBoats; ++boat)
        fillDashboardBoat(db, boat, taskKeys);
    transaction.commit();
}

// Builds a new model for each load, so no pass can reuse what an earlier model had already loaded.
void loadDashboardOnce(QObject& screen)
{
    DashboardModel model(kMeasuredBoat, &screen);
    bench::resultOf(model.loadDashboard());
    // The overview may still be loading when loadDashboard has finished. The event loop has to run
    // here for it to arrive, and the wait belongs to the measured time.
    while (model.overviewLoading())
        QCoreApplication::processEvents();
    // The filled charters have gross amounts, so a correct overview shows income above 0. A load
    // that found no rows would look fast, and it ends the run here instead.
    if (model.loadError() || model.overviewError() || !model.overview() || model.overview()->income <= 0)
        pathsAbort("the dashboard load gave no overview");
}

void benchDashboard(benchmark::State& state, const QString& uid)
{
    useAccount(uid);
    QObject screen;
    loadDashboardOnce(screen); // the defaults go in once, outside the timing
    for (auto _ : state)
        loadDashboardOnce(screen);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchAccount account;

    const QString small = QStringLiteral("restore-1x");
    const QString large = QStringLiteral("restore-4x");
    const QString dashboard1 = QStringLiteral("dashboard-1x");
    const QString dashboard16 = QStringLiteral("dashboard-16x");
    // The benches receive pointers to these objects, so they live in main until the run is over.
    // In a fresh child they stay empty.
    RestoreData smallData;
    RestoreData largeData;
    QTemporaryDir newFiles;
    NewFileWork newFile;
    // A fresh child measures one reader over the accounts filled here; it prepares nothing.
    if (!bench::isFreshChild()) {
        bench::fillBoatRecords(useAccount(small), 5);
        // 20 boats against 5 is the 4x of the names. The bulk readers run on this larger account
        // too.
        bench::fillBoatRecords(useAccount(large), 20);
        smallData = restoreDataOf(small);
        largeData = restoreDataOf(large);
        fillDashboardAccount(useAccount(dashboard1), 1);
        fillDashboardAccount(useAccount(dashboard16), 16);
        // The model file shares the folder with the timed files but has a name that newFilePath
        // does not produce.
        newFile = newFileWork(newFiles.filePath(QStringLiteral("model.db")));
    }

    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("BulkReaders/all18/pelorin", benchReadersPelorin, large, false)->Unit(ms);
    benchmark::RegisterBenchmark("BulkReaders/all18/raw", benchReadersRaw, large, false)->Unit(ms);
    benchmark::RegisterBenchmark("BulkReaders/maintenanceLog/pelorin", benchReadersPelorin, large, true)->Unit(ms);
    benchmark::RegisterBenchmark("BulkReaders/maintenanceLog/raw", benchReadersRaw, large, true)->Unit(ms);
    benchmark::RegisterBenchmark("Restore/1x/pelorin", benchRestorePelorin, small, &smallData)->Unit(ms);
    benchmark::RegisterBenchmark("Restore/1x/raw", benchRestoreRaw, small, &smallData)->Unit(ms);
    benchmark::RegisterBenchmark("Restore/4x/pelorin", benchRestorePelorin, large, &largeData)->Unit(ms);
    benchmark::RegisterBenchmark("Restore/4x/raw", benchRestoreRaw, large, &largeData)->Unit(ms);
    // UseRealTime adds "/real_time" to the name of a benchmark, which is why the pair for new
    // files below is looked up with that ending.
    benchmark::RegisterBenchmark("NewAccountFile/pelorin", benchNewFilePelorin, &newFiles)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("NewAccountFile/raw", benchNewFileRaw, &newFiles, &newFile)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("Dashboard/1x", benchDashboard, dashboard1)->Unit(ms);
    benchmark::RegisterBenchmark("Dashboard/16x", benchDashboard, dashboard16)->Unit(ms);

    // Each entry gives a label, the measured benchmark and the one it is divided by, and the names
    // must match the registered ones exactly. For 4x the data, linear growth would give a ratio of
    // 4.0, so the goal of 4.2 leaves 5 percent above it.
    return bench::runPairedBenchmarks(
        argc, argv,
        {{"bulk readers (goal <= 1.5)", "BulkReaders/all18/pelorin", "BulkReaders/all18/raw", true},
         {"maintenance_log reader", "BulkReaders/maintenanceLog/pelorin", "BulkReaders/maintenanceLog/raw", true},
         {"restore 1x (goal <= 1.5)", "Restore/1x/pelorin", "Restore/1x/raw"},
         {"restore 4x (goal <= 1.5)", "Restore/4x/pelorin", "Restore/4x/raw"},
         {"restore 4x data / 1x data (goal <= 4.2)", "Restore/4x/pelorin", "Restore/1x/pelorin"},
         {"raw restore 4x data / 1x data", "Restore/4x/raw", "Restore/1x/raw"},
         {"new account file (goal <= 2)", "NewAccountFile/pelorin/real_time", "NewAccountFile/raw/real_time"},
         {"dashboard 16x / 1x other boats (goal <= 1.2)", "Dashboard/16x", "Dashboard/1x"}});
}
