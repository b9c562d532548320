// The whole-account backup of an account with 20 boats of 2,000 records each and 50 MB of
// attached files: building the document, reading it back into restore content, and the restore
// itself (boats matched by uuid, every per-boat row replaced, in one transaction).

#include "app/account/current_user.h"
#include "app/backup/backup_content.h"
#include "app/backup/backup_document_builder.h"
#include "app/backup/backup_records.h"
#include "bench/support/bench_support.h"
#include "app/core/json_value.h"
#include "app/core/paths.h"
#include "app/store/database.h"
#include "app/store/account_database.h"
#include "app/store/transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <exception>
#include <optional>
#include <type_traits>

namespace {

using namespace pelorin;

constexpr int kBoats = 20;
constexpr int kAttachments = 100;
constexpr int kAttachmentBytes = 512 * 1024; // 100 files of 512 KiB: 50 MiB

// Per boat: 27 documents, 127 medicines and the rest over the other per-boat tables, 2,000 in all.
const std::vector<std::pair<const char*, int>> kBackupRowsPerBoat = {
    {"maintenance_log", 400}, {"engine_hours", 300}, {"service_history", 300}, {"engine_meter_history", 200},
    {"fuel_records", 200},    {"service_records", 100}, {"maintenance_tasks", 100}, {"boat_finance_expenses", 99},
    {"boat_charters", 46},    {"hydraulic_equipment", 50}, {"service_checklists", 50}, {"boat_config", 1},
};

void backupFillAccount(Database& db)
{
    AccountDatabase::instance().ensureMeterHistory(db);
    const QString folder = QDir(AppPaths::documents()).filePath(QStringLiteral("documents"));
    QDir().mkpath(folder);
    QRandomGenerator random(42);
    Transaction transaction(db);
    const Rows codes = db.query("SELECT code, category FROM medical_catalog ORDER BY id");
    int attached = 0;
    for (int boat = 1; boat <= kBoats; ++boat) {
        bench::fillTable(db, "boats", 1, [&](int) {
            return Row{{"id", boat}, {"uuid", QStringLiteral("boat-%1").arg(boat)}, {"name", QStringLiteral("Boat %1").arg(boat)},
                       {"created_at", "2025-01-01T10:00:00.000"}, {"updated_at", "2025-01-01T10:00:00.000"}};
        });
        bench::fillTable(db, "document_records", 27, [&](int i) {
            Row row{{"boat_id", boat}, {"document_key", QStringLiteral("doc_%1").arg(i)}, {"enabled", 1}};
            if (i < kAttachments / kBoats) {
                QByteArray bytes(kAttachmentBytes, Qt::Uninitialized);
                random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
                QFile file(QDir(folder).filePath(QStringLiteral("scan_%1.pdf").arg(++attached)));
                file.open(QIODevice::WriteOnly);
                file.write(bytes);
                row.set("attachment_path", file.fileName());
            }
            return row;
        });
        bench::fillTable(db, "medical_items", int(codes.size()), [&](int i) {
            return Row{{"boat_id", boat}, {"catalog_code", codes[i].value("code")}, {"category", codes[i].value("category")}};
        });
        for (const auto& [table, count] : kBackupRowsPerBoat)
            bench::fillTable(db, table, count, [&](int) { return Row{{"boat_id", boat}}; });
    }
    transaction.commit();
}

// The content as the drive restore hands it over: the files already written, the bytes gone.
BackupContent backupContentOf(const QByteArray& bytes)
{
    BackupContent content = BackupContent::fromDocument(JsonValue::parse(bytes));
    for (JsonValue& record : content.documentRecords)
        record.remove(QStringLiteral("attachment_data"));
    return content;
}

void benchBuild(benchmark::State& state)
{
    qint64 size = 0;
    for (auto _ : state) {
        const QByteArray bytes = bench::resultOf(BackupDocumentBuilder::buildBackupData());
        size = bytes.size();
    }
    state.counters["MB"] = double(size) / 1e6;
}

void benchRead(benchmark::State& state)
{
    const QByteArray bytes = bench::resultOf(BackupDocumentBuilder::buildBackupData());
    for (auto _ : state) {
        BackupContent content = backupContentOf(bytes);
        benchmark::DoNotOptimize(content.boats.data());
    }
}

void benchRestore(benchmark::State& state)
{
    const BackupContent content = backupContentOf(bench::resultOf(BackupDocumentBuilder::buildBackupData()));
    for (auto _ : state) {
        state.PauseTiming();
        BackupContent copy = content;
        state.ResumeTiming();
        bench::resultOf(BackupRecords::restoreBackup(AccountDatabase::instance(), std::move(copy)));
    }
    state.counters["rows"] = double(kBoats * 2000);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchAccount account;
    backupFillAccount(account.database());

    benchmark::RegisterBenchmark("Backup/build", benchBuild)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Backup/readContent", benchRead)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Backup/restore", benchRestore)->Unit(benchmark::kMillisecond);

    return bench::runBenchmarks(argc, argv);
}
