// Peak memory of the backup round trip against the attached data it carries: the backup built
// into its bytes and checked as the upload checks it, those bytes restored as the drive restore
// does while it reads them (attachments decoded and written as files, every row replaced). One
// round trip per process, so the process's own peak is the round trip's:
//   backup_memory_bench [MiB of attached files, default 400]

#include "app/backup/backup_document_builder.h"
#include "app/backup/backup_upload_checks.h"
#include "app/backup/drive_restore.h"
#include "app/backup/inventory_photo_mirror.h"
#include "bench/backup/backup_bench_account.h"
#include "bench/support/bench_support.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace pelorin;

constexpr int kMemoryBenchFiles = 100;

// A figure of /proc/self/status in KiB, such as VmRSS or VmHWM.
qint64 memoryStatusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field)) + 1).trimmed().split(' ').front().toLongLong();
    }
    return 0;
}

// The peak so far is set back to what the process holds now.
void resetMemoryPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int mebibytes = argc > 1 ? std::atoi(argv[1]) : 400;
    const qint64 data = qint64(mebibytes) * 1024 * 1024;
    bench::BenchAccount account;
    bench::fillBackupAccount(account.database(), kMemoryBenchFiles, int(data / kMemoryBenchFiles));

    resetMemoryPeak();
    const qint64 before = memoryStatusKiB("VmRSS:") * 1024;
    qint64 documentSize = 0;
    {
        DocumentText bytes = bench::resultOf(BackupDocumentBuilder::buildBackupData());
        documentSize = bytes.size();
        JsonValue mirrored;
        if (const std::optional<QString> problem = BackupUploadChecks::problem(
                bytes, InventoryPhotoMirror::documentMembers(), mirrored)) {
            std::fprintf(stderr, "the built backup fails its checks: %s\n", qPrintable(*problem));
            return 1;
        }
        DriveRestore restore;
        bench::resultOf(restore.restoreDocumentText(std::move(bytes)));
    }
    const qint64 peak = memoryStatusKiB("VmHWM:") * 1024;

    const double mb = 1e6;
    std::printf("attached files %.1f MB, document %.1f MB, resident before %.1f MB, peak %.1f MB\n", data / mb,
                documentSize / mb, before / mb, peak / mb);
    std::printf("round trip peak above the start: %.2fx the attached data; whole-process peak: %.2fx\n",
                double(peak - before) / double(data), double(peak) / double(data));
    std::printf("round trip peak above the start: %.2fx the document\n", double(peak - before) / double(documentSize));
    return 0;
}
