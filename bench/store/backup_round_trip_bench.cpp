// The whole-account backup of an account with 20 boats of 2,000 records each and 50 MB of
// attached files: building the document beside a direct writer of the same bytes, reading it
// back into restore content, and the restore itself (boats matched by uuid, every per-boat row
// replaced, in one transaction).

#include "app/backup/backup_content.h"
#include "app/backup/backup_document_builder.h"
#include "app/backup/backup_restore.h"
#include "app/boats/boat_records.h"
#include "app/boats/expiry_notification_service.h"
#include "app/core/clock.h"
#include "app/core/iso_timestamp.h"
#include "app/core/json_value.h"
#include "app/core/paths.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "bench/backup/backup_bench_account.h"
#include "bench/backup/backup_direct_writer.h"
#include "bench/support/bench_support.h"
#include "bench/support/paired_ratio_reporter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using namespace pelorin;

constexpr int kBoats = 20;
constexpr int kAttachments = 100;
constexpr int kAttachmentBytes = 512 * 1024; // 100 files of 512 KiB: 50 MiB

// The content as the drive restore hands it over: the files already written, the bytes gone.
BackupContent backupContentOf(const DocumentText& bytes)
{
    BackupContent content = BackupContent::fromDocument(JsonValue::parse(bytes.view()));
    for (JsonValue& record : content.documentRecords)
        record.remove(QStringLiteral("attachment_data"));
    return content;
}

void benchBuild(benchmark::State& state)
{
    qint64 size = 0;
    for (auto _ : state) {
        const DocumentText bytes = bench::resultOf(BackupDocumentBuilder::buildBackupData());
        size = bytes.size();
    }
    state.counters["MB"] = double(size) / 1e6;
}

// One instant for both writers, so their bytes can be compared.
class BackupBenchClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 5, 4), QTime(9, 30), Qt::UTC); }
};

bench::DirectBackupInputs directInputs()
{
    JsonValue::Array boats;
    for (const Boat& boat : bench::resultOf(BoatRecords::getBoats(AccountDatabase::instance())))
        boats.push_back(boat.toJson());
    bench::DirectBackupInputs inputs;
    inputs.generatedAt = IsoTimestamp(Clock::instance().nowUtc()).toIsoString().toUtf8();
    inputs.exportedAt = inputs.generatedAt;
    inputs.vhfChannels = "[]";
    inputs.emailEnabled = ExpiryNotificationService::instance().isEmailEnabled();
    inputs.boatCount = qint64(boats.size());
    inputs.boats = JsonValue(std::move(boats)).serialize();
    inputs.documentsRoot = AppPaths::documents();
    return inputs;
}

void benchDirectWriter(benchmark::State& state)
{
    const bench::DirectBackupInputs inputs = directInputs();
    sqlite3* db = bench::resultOf(AccountDatabase::instance().databaseForTesting())->handle();
    for (auto _ : state) {
        const QByteArray bytes = bench::writeBackupDirectly(db, inputs);
        benchmark::DoNotOptimize(bytes.constData());
    }
}

void benchRead(benchmark::State& state)
{
    const DocumentText bytes = bench::resultOf(BackupDocumentBuilder::buildBackupData());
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
        bench::resultOf(BackupRestore::restoreBackup(AccountDatabase::instance(), std::move(copy)));
    }
    state.counters["rows"] = double(kBoats * 2000);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchAccount account;
    BackupBenchClock clock;
    Clock::setInstanceForTesting(&clock);
    bench::fillBackupAccount(account.database(), kAttachments, kAttachmentBytes);

    // The baseline only counts if it writes the very bytes the backup does, also after the
    // restore bench has replaced the rows (its documents then name "documents/<file>").
    const auto compareWriters = [&account](const char* when) {
        const DocumentText built = bench::resultOf(BackupDocumentBuilder::buildBackupData());
        const QByteArray direct = bench::writeBackupDirectly(account.database().handle(), directInputs());
        std::printf("Direct writer bytes %s the backup's %s (%lld bytes)\n",
                    built.view() == direct ? "equal" : "DIFFER FROM", when, static_cast<long long>(built.size()));
        return built.view() == direct;
    };
    if (!compareWriters("before the runs"))
        return 2;

    benchmark::RegisterBenchmark("Backup/build", benchBuild)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Backup/directWriter", benchDirectWriter)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Backup/readContent", benchRead)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Backup/restore", benchRestore)->Unit(benchmark::kMillisecond);

    int code = bench::runPairedBenchmarks(argc, argv, {{"backup build", "Backup/build", "Backup/directWriter"}});
    if (!bench::isFreshChild() && !compareWriters("after the runs"))
        code = 2;
    Clock::setInstanceForTesting(nullptr);
    return code;
}
