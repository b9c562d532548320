/*
 * Gives each import or restore its own staging folder and settles whatever earlier runs left in
 * such folders. sweep() reads the attachment paths from the account database, cuts them down to
 * bare file names and hands that one set to sweepFolder() for two documents folders. sweepFolder()
 * works on the file system alone and matches files by name, whatever staging subfolder they lie
 * in. No state is kept between calls.
 */
#include "app/backup/staged_attachment_sweep.h"

#include "app/account/account_storage.h"
#include "app/core/file_system_error.h"
#include "app/boats/document_store.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/paths.h"
#include "app/store/account_database.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>

namespace pelorin {

namespace {

const QString kStagingParent = QStringLiteral(".temp");

} // namespace

QString StagedAttachmentSweep::makeStagingFolder(const QString& documentsFolder, const QString& operation)
{
    // The uuid keeps two runs of the same operation apart, so neither can remove the other's
    // files.
    const QString folder = QDir(documentsFolder)
                               .filePath(kStagingParent + QLatin1Char('/') + operation + QLatin1Char('_')
                                         + QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (!QDir().mkpath(folder))
        throw FileSystemError(QStringLiteral("Could not prepare the attachments."),
                              QStringLiteral("Δεν ήταν δυνατή η προετοιμασία των συνημμένων."), folder);
    return folder;
}

void StagedAttachmentSweep::removeStagingFolder(const QString& stagingFolder)
{
    // QDir takes an empty path as the current working directory, which the recursive removal would
    // then delete.
    if (stagingFolder.isEmpty())
        return;
    QDir(stagingFolder).removeRecursively();
    // rmdir() removes only an empty folder, so the parent stays while another operation still has
    // a folder in it.
    QDir().rmdir(QFileInfo(stagingFolder).path());
}

int StagedAttachmentSweep::sweepFolder(const QString& documentsFolder, const QSet<QString>& namedFiles)
{
    const QDir documents(documentsFolder);
    const QString parent = documents.filePath(kStagingParent);
    if (!QFileInfo(parent).isDir())
        return 0;
    int moved = 0;
    // Hidden and system files are listed too; one left unseen would keep its folder from being
    // removed below.
    QDirIterator files(parent, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        const QString target = documents.filePath(file.fileName());
        // A file already in place is not overwritten. Of two staged files with the same recorded
        // name, the first moves and the second then finds its target taken and is removed.
        if (namedFiles.contains(file.fileName()) && !QFileInfo::exists(target)) {
            if (QFile::rename(file.filePath(), target)) {
                ++moved;
                continue;
            }
            debugLine(QStringLiteral("⚠️ Could not move a staged attachment into place: ") + file.fileName());
            // Skips the removal below, so a recorded file that could not be moved is kept.
            continue;
        }
        QFile::remove(file.filePath());
    }
    // Folders emptied above go; one still holding a file that could not move stays for the next start.
    QDirIterator folders(parent, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    // The paths are collected first, so that no folder disappears while the iterator is still
    // walking the tree.
    QStringList found;
    while (folders.hasNext())
        found << folders.next();
    // A subfolder's path is longer than its parent's, so longest first empties ".temp/a/b" before
    // ".temp/a" is tried.
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& folder : std::as_const(found))
        QDir().rmdir(folder);
    QDir().rmdir(parent);
    return moved;
}

QCoro::Task<int> StagedAttachmentSweep::sweep()
{
    try {
        QCoro::Task<Rows> reading = AccountDatabase::instance().read(
            [](Database& db) { return DocumentStore::attachmentPaths(db); });
        const Rows rows = co_await std::move(reading);
        QSet<QString> named;
        for (const Row& row : rows)
            named.insert(QFileInfo(row.value(QStringLiteral("attachment_path")).toText()).fileName());
        QCoro::Task<QString> locating = AccountStorage::current().documentsDirectory();
        const QString accountFolder = co_await std::move(locating);
        const QString restoredFolder = QDir(AppPaths::documents()).filePath(QStringLiteral("documents"));
        const int moved = sweepFolder(accountFolder, named) + sweepFolder(restoredFolder, named);
        if (moved > 0)
            debugLine(QStringLiteral("📎 Moved %1 staged attachments into place").arg(moved));
        co_return moved;
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("⚠️ Staged attachment sweep failed: ") + errorText(error));
        // When reading the records or locating the folder throws, sweepFolder() has not run yet,
        // so no file is judged against an incomplete set of names.
        co_return 0;
    }
}

} // namespace pelorin
