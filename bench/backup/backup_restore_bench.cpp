// The whole-account restore beside the same rows written straight through the SQLite C API:
// every table the content carries emptied, then each row's members bound to one prepared
// insert per table and column list, in one transaction. Twice: from the content already read,
// and from the document's text as the drive restore gets it, where the raw side parses the same
// text before it inserts. One account size per process, so the two sizes can be set side by
// side for linearity:
//   backup_restore_bench [boats of 2,000 records, default 20]

#include "app/backup/backup_content.h"
#include "app/backup/backup_document_builder.h"
#include "app/backup/backup_restore.h"
#include "app/backup/drive_restore.h"
#include "app/core/json_value.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "bench/support/bench_support.h"
#include "bench/support/paired_ratio_reporter.h"
#include "bench/support/raw_restore.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace pelorin;

BackupContent gRestoreContent;
DocumentText gRestoreText;
bench::RawRestoreTables gRawTables;

void benchRestore(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        BackupContent copy = gRestoreContent;
        state.ResumeTiming();
        bench::resultOf(BackupRestore::restoreBackup(AccountDatabase::instance(), std::move(copy)));
    }
}

void benchRawInserts(benchmark::State& state)
{
    sqlite3* db = bench::resultOf(AccountDatabase::instance().databaseForTesting())->handle();
    for (auto _ : state)
        bench::rawRestore(db, gRawTables);
}

void benchRestoreText(benchmark::State& state)
{
    for (auto _ : state) {
        DriveRestore restore;
        bench::resultOf(restore.restoreDocumentText(gRestoreText));
    }
}

// The raw side of the restore from text: the same text parsed, then the same rows inserted.
void benchParseAndRawInserts(benchmark::State& state)
{
    Database* records = bench::resultOf(AccountDatabase::instance().databaseForTesting());
    for (auto _ : state)
        bench::rawRestore(
            records->handle(),
            bench::rawRestoreTables(BackupContent::fromDocument(JsonValue::parse(gRestoreText.view())), *records));
}

} // namespace

int main(int argc, char** argv)
{
    int boats = 20;
    // The size is this program's own argument; the benchmark library reads the rest.
    if (argc > 1 && argv[1][0] != '-') {
        boats = std::atoi(argv[1]);
        for (int i = 1; i + 1 < argc; ++i)
            argv[i] = argv[i + 1];
        --argc;
    }
    QCoreApplication app(argc, argv);
    bench::BenchAccount account;
    // A fresh process restores over the account its parent filled.
    if (!bench::isFreshChild())
        bench::fillBoatRecords(account.database(), boats);
    gRestoreText = bench::resultOf(BackupDocumentBuilder::buildBackupData());
    gRestoreContent = BackupContent::fromDocument(JsonValue::parse(gRestoreText.view()));
    gRawTables = bench::rawRestoreTables(gRestoreContent, account.database());
    bench::requireOneColumnListPerTable(gRawTables);
    qint64 rows = 0;
    for (const auto& [table, list] : gRawTables)
        rows += qint64(list.size());
    if (!bench::isFreshChild())
        std::printf("%lld boats, %lld rows restored\n", static_cast<long long>(gRawTables.front().second.size()),
                    static_cast<long long>(rows));

    benchmark::RegisterBenchmark("Backup/restore", benchRestore)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Backup/rawInserts", benchRawInserts)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Backup/restoreText", benchRestoreText)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Backup/parseAndRawInserts", benchParseAndRawInserts)->Unit(benchmark::kMillisecond);
    return bench::runPairedBenchmarks(argc, argv,
                                      {{"restore (goal <= 1.35)", "Backup/restore", "Backup/rawInserts", true},
                                       {"restore from text", "Backup/restoreText", "Backup/parseAndRawInserts", true}});
}
