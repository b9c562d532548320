// Peak memory of the backup round trip against the attached data it carries: the backup built
// into its bytes and checked as the upload checks it, those bytes restored as the drive restore
// does while it reads them (attachments decoded and written as files, every row replaced). One
// round trip per process, so the process's own peak is the round trip's. The system's temporary
// folder is memory here, as on many machines (a folder in /dev/shm when that is tmpfs), and what
// the round trip's files hold in any folder that is memory counts beside the process:
//   backup_memory_bench [MiB of attached files, default 400]

#include "app/backup/backup_document_builder.h"
#include "app/backup/backup_upload_checks.h"
#include "app/backup/drive_restore.h"
#include "app/backup/inventory_photo_mirror.h"
#include "bench/backup/backup_bench_account.h"
#include "bench/support/bench_support.h"

#include "app/core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <sys/statfs.h>
#include <sys/statvfs.h>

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

constexpr long kMemoryBenchTmpfsMagic = 0x01021994;

bool memoryFolderIsTmpfs(const QString& folder)
{
    struct statfs info { };
    return statfs(QFile::encodeName(folder).constData(), &info) == 0 && info.f_type == kMemoryBenchTmpfsMagic;
}

qint64 memoryFolderUsedBytes(const QString& folder)
{
    struct statvfs info { };
    if (statvfs(QFile::encodeName(folder).constData(), &info) != 0)
        return 0;
    return qint64(info.f_blocks - info.f_bfree) * qint64(info.f_frsize);
}

// The most the folders that are memory held above their start, sampled while the round trip runs.
class MemoryFolderPeak {
public:
    explicit MemoryFolderPeak(const QStringList& folders)
    {
        for (const QString& folder : folders) {
            if (memoryFolderIsTmpfs(folder))
                m_folders.push_back({folder, memoryFolderUsedBytes(folder)});
        }
        m_sampler = std::thread([this] {
            while (!m_done.load()) {
                sample();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~MemoryFolderPeak() { stop(); }

    // Stops sampling; the peak in bytes.
    qint64 stop()
    {
        if (m_sampler.joinable()) {
            m_done.store(true);
            m_sampler.join();
            sample();
        }
        return m_peak.load();
    }
    QStringList folders() const
    {
        QStringList names;
        for (const Folder& folder : m_folders)
            names << QFileInfo(folder.path).canonicalFilePath();
        return names;
    }

private:
    struct Folder {
        QString path;
        qint64 start = 0;
    };
    void sample()
    {
        qint64 held = 0;
        for (const Folder& folder : m_folders)
            held += std::max<qint64>(0, memoryFolderUsedBytes(folder.path) - folder.start);
        if (held > m_peak.load())
            m_peak.store(held);
    }

    std::vector<Folder> m_folders;
    std::atomic<bool> m_done{false};
    std::atomic<qint64> m_peak{0};
    std::thread m_sampler;
};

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
    // The temporary folder in memory; the account's own folders stay where the account is.
    std::optional<QTemporaryDir> memoryTemp;
    if (memoryFolderIsTmpfs(QStringLiteral("/dev/shm"))) {
        memoryTemp.emplace(QStringLiteral("/dev/shm/pelorin-bench-XXXXXX"));
        QDir(AppPaths::temp()).removeRecursively();
        if (!memoryTemp->isValid() || !QFile::link(memoryTemp->path(), AppPaths::temp())) {
            std::fprintf(stderr, "could not put the temporary folder in memory\n");
            return 1;
        }
    }
    bench::fillBackupAccount(account.database(), kMemoryBenchFiles, int(data / kMemoryBenchFiles));

    resetMemoryPeak();
    const qint64 before = memoryStatusKiB("VmRSS:") * 1024;
    MemoryFolderPeak inMemory({AppPaths::temp(), AppPaths::localAppData(), AppPaths::documents()});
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
    const qint64 files = inMemory.stop();

    const double mb = 1e6;
    std::printf("attached files %.1f MB, document %.1f MB, resident before %.1f MB, peak %.1f MB\n", data / mb,
                documentSize / mb, before / mb, peak / mb);
    std::printf("folders in memory: %s; the round trip's files there at most %.1f MB\n",
                inMemory.folders().isEmpty() ? "none" : qPrintable(inMemory.folders().join(QStringLiteral(", "))),
                files / mb);
    std::printf("round trip peak above the start: %.2fx the attached data; whole-process peak: %.2fx\n",
                double(peak - before) / double(data), double(peak) / double(data));
    std::printf("whole-process peak with the files in memory: %.2fx the attached data\n",
                double(peak + files) / double(data));
    std::printf("round trip peak above the start: %.2fx the document\n", double(peak - before) / double(documentSize));
    return 0;
}
