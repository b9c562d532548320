/*
 * Copies picked files into the account's documents folder, renders PDF previews, and removes files
 * once their record has let go of them. The storing path settles the format first and only then
 * asks for the folder and writes, so a refused file leaves nothing behind. Removal runs the backup
 * first but does not depend on its success.
 */
#include "app/boats/document_attachments.h"

#include "app/account/account_storage.h"
#include "app/account/web_auth_token_store.h"
#include "app/boats/media_module.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/store/account_database.h"
#include "app/store/drive_backup_port.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <exception>

namespace pelorin {

namespace {

const QStringList kAttachmentKept{QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                  QStringLiteral("png")};

AppError attachmentRefused()
{
    return AppError(QStringLiteral("Only PDF files or images (JPG, PNG) can be attached."),
                    QStringLiteral("Μπορείς να επισυνάψεις μόνο αρχεία PDF ή εικόνες (JPG, PNG)."));
}

} // namespace

// Boat 7, key "insurance", time 1700000000000 and extension "pdf" give
// "7_insurance_1700000000000.pdf". The time keeps a replacement from taking the name of an earlier
// copy.
QString DocumentAttachments::copyName(qint64 boatId, const QString& documentKey, qint64 epochMs,
                                      const QString& extension)
{
    return QStringLiteral("%1_%2_%3.%4").arg(boatId).arg(documentKey).arg(epochMs).arg(extension);
}

// Only the part after the last dot counts: "scan.final.PDF" gives "pdf", and a name ending in a
// dot gives an empty text.
QString DocumentAttachments::extensionOf(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

bool DocumentAttachments::opensWithDefaultApp(const QString& path)
{
    return kAttachmentKept.contains(extensionOf(path));
}

// The parameters are taken by value because the coroutine may suspend at co_await, when a caller's
// temporaries could already be gone.
QCoro::Task<QString> DocumentAttachments::storeCopy(QString sourcePath, QString kind, qint64 boatId,
                                                    QString documentKey)
{
    QString extension = extensionOf(sourcePath);
    std::optional<QImage> reencoded;
    if (kind == QLatin1String("pdf")) {
        if (extension != QLatin1String("pdf"))
            throw attachmentRefused();
    } else if (!kAttachmentKept.contains(extension) || extension == QLatin1String("pdf")) {
        // Another picture format is kept as a JPEG, so the copy always opens.
        QImageReader reader(sourcePath);
        // Applies the orientation stored in the picture's metadata to the pixels, so a sideways
        // photo is upright in the new JPEG.
        reader.setAutoTransform(true);
        QImage image = reader.read();
        if (image.isNull())
            throw attachmentRefused();
        reencoded = std::move(image);
        extension = QStringLiteral("jpg");
    }

    const QString folder = co_await AccountStorage::current().documentsDirectory();
    const QString target = QDir(folder).filePath(
        copyName(boatId, documentKey, Clock::instance().now().toMSecsSinceEpoch(), extension));
    if (reencoded) {
        // QSaveFile writes to a temporary file and puts it under the target name only at commit(),
        // so a failed write leaves no half-finished attachment.
        QSaveFile file(target);
        QImageWriter writer(&file, "jpeg");
        writer.setQuality(90);
        if (!file.open(QIODevice::WriteOnly) || !writer.write(*reencoded) || !file.commit())
            throw AppError(QStringLiteral("Could not store the attachment: ") + writer.errorString(),
                           QStringLiteral("Δεν ήταν δυνατή η αποθήκευση του συνημμένου."));
    } else {
        // QFile::copy() refuses to overwrite, so a file already under this name has to go first.
        QFile::remove(target);
        QFile source(sourcePath);
        if (!source.copy(target))
            throw AppError(QStringLiteral("Could not store the attachment: ") + source.errorString(),
                           QStringLiteral("Δεν ήταν δυνατή η αποθήκευση του συνημμένου."));
    }
    co_return target;
}

std::optional<QImage> DocumentAttachments::pdfThumbnail(const QByteArray& bytes)
{
    const MediaModule* media = MediaModule::load();
    if (!media)
        return std::nullopt;
    return media->pdfFirstPage(bytes);
}

QCoro::Task<> DocumentAttachments::backUp(AccountDatabase& service)
{
    if (service.sharedProjection())
        co_return;
    QCoro::Task<QString> backup = DriveBackupPort::instance().backupToDrive(WebAuthTokenStore::instance().email());
    co_await std::move(backup);
}

QCoro::Task<> DocumentAttachments::backUpAndDeleteFile(AccountDatabase& service, std::optional<QString> filePath)
{
    // The failure is held back so that the removal below still runs, then raised again at the end.
    // A failed removal is only logged and does not reach the caller.
    std::exception_ptr backupFailure;
    try {
        QCoro::Task<> backup = backUp(service);
        co_await std::move(backup);
    } catch (...) {
        backupFailure = std::current_exception();
    }
    if (filePath && QFile::exists(*filePath) && !QFile::remove(*filePath))
        debugLine(QStringLiteral("Attachment file could not be removed: ") + *filePath);
    if (backupFailure)
        std::rethrow_exception(backupFailure);
}

} // namespace pelorin
