/*
 * Keeps the CV PDF and the expense receipts on the user's drive. Uploads check their input before
 * the first network call, then DriveFolders supplies an authorised client and the target folder,
 * and DriveApi sends the bytes. The methods share no state: an upload returns the new file's id,
 * which the caller must keep to download or delete a CV later. An upload creates a new file and
 * replaces nothing.
 */
#include "app/account/feature_drive_files.h"

#include "app/account/drive_feature_names.h"
#include "app/core/clock.h"
#include "app/core/errors.h"

namespace pelorin {

namespace {

// The length of the "%PDF-" signature that uploadMaritimeCvPdf looks for.
constexpr qint64 kCvPdfMinBytes = 5;
// 5 * 1024 * 1024; a PDF of exactly this size is still accepted.
constexpr qint64 kCvPdfMaxBytes = 5242880;
constexpr qint64 kReceiptMaxBytes = 15728640;
const QString kCvPdfMimeType = QStringLiteral("application/pdf");

StateError cvPdfTooLarge()
{
    return StateError(QStringLiteral("PDF exceeds the 5 MB limit."),
                      QStringLiteral("Το PDF ξεπερνά το όριο των 5 MB."));
}

} // namespace

QCoro::Task<QString> FeatureDriveFiles::uploadMaritimeCvPdf(Account account, QByteArray pdf, QString fileName)
{
    if (pdf.size() < kCvPdfMinBytes || pdf.size() > kCvPdfMaxBytes || !pdf.startsWith("%PDF-"))
        throw ArgumentError(QStringLiteral("A valid PDF up to 5 MB is required."),
                            QStringLiteral("Χρειάζεται έγκυρο PDF έως 5 MB."));
    DriveApi drive = co_await DriveFolders::getDriveApi(account);
    const std::optional<QString> app = co_await DriveFolders::ensureAppFolder(drive);
    DriveNewFile file;
    file.name = DriveFeatureNames::cvPdfName(fileName);
    file.mimeType = kCvPdfMimeType;
    file.parentId = co_await DriveFolders::findOrCreateFolder(drive, DriveFeatureNames::kCvFolder, app);
    file.content = DriveContent{std::move(pdf), kCvPdfMimeType};
    const DriveFile created = co_await drive.create(std::move(file), QStringLiteral("id"));
    if (created.id.isEmpty())
        throw StateError(QStringLiteral("Google Drive returned no PDF file ID."),
                         QStringLiteral("Το Google Drive δεν έδωσε αναγνωριστικό για το PDF."));
    co_return created.id;
}

QCoro::Task<QByteArray> FeatureDriveFiles::downloadMaritimeCvPdf(Account account, QString fileId)
{
    DriveApi drive = co_await DriveFolders::getDriveApi(account);
    // Members not asked for keep their defaults, so this list must match the checks below: without
    // "trashed" a trashed file would pass as available, and without "size" the early size check
    // would be skipped.
    const DriveFile file = co_await drive.get(fileId, QStringLiteral("id,mimeType,trashed,size"));
    if (file.trashed || file.mimeType != kCvPdfMimeType)
        throw StateError(QStringLiteral("The saved file is not an available PDF."),
                         QStringLiteral("Το αποθηκευμένο αρχείο δεν είναι διαθέσιμο PDF."));
    if (file.size && *file.size > kCvPdfMaxBytes)
        throw cvPdfTooLarge();
    // The limit is applied again while downloading, since the drive may have sent no size or the
    // file may have changed since get().
    const std::optional<QByteArray> bytes = co_await drive.downloadAtMost(fileId, kCvPdfMaxBytes);
    if (!bytes)
        throw cvPdfTooLarge();
    co_return *bytes;
}

QCoro::Task<> FeatureDriveFiles::deleteMaritimeCvPdf(Account account, QString fileId)
{
    DriveApi drive = co_await DriveFolders::getDriveApi(account);
    co_await drive.remove(fileId);
}

// Walks down from the app folder through receipts, boat, year and month, passing each id on as the
// next parent: 5 March 2024 ends in "2024" and "03 - Μάρτιος". A failure midway leaves the folders
// made so far, and a later call finds them again by name.
QCoro::Task<QString> FeatureDriveFiles::ensureReceiptFolders(Account account, QString boatName, QString boatUuid,
                                                             QDate date)
{
    if (boatName.trimmed().isEmpty() || boatUuid.trimmed().isEmpty())
        throw ArgumentError(QStringLiteral("A valid boat name and UUID are required."),
                            QStringLiteral("Χρειάζονται έγκυρο όνομα και UUID σκάφους."));
    DriveApi drive = co_await DriveFolders::getDriveApi(account);
    // Named parents: GCC 12 destroys a converted temporary argument of an awaited call twice.
    std::optional<QString> parent = co_await DriveFolders::ensureAppFolder(drive);
    parent = co_await DriveFolders::findOrCreateFolder(drive, DriveFeatureNames::kReceiptsFolder, parent);
    parent = co_await DriveFolders::findOrCreateFolder(drive, DriveFeatureNames::receiptBoatFolder(boatName, boatUuid),
                                                       parent);
    parent = co_await DriveFolders::findOrCreateFolder(drive, QString::number(date.year()), parent);
    co_return co_await DriveFolders::findOrCreateFolder(drive, DriveFeatureNames::receiptMonthFolder(date), parent);
}

QCoro::Task<QString> FeatureDriveFiles::uploadExpenseReceipt(Account account, QString boatName, QString boatUuid,
                                                             QByteArray bytes, QString fileName, QString mediaType,
                                                             QDate date)
{
    // This check and the next come before ensureReceiptFolders, so a receipt refused here creates
    // no folders. The media type must match exactly; "image/JPEG" is refused.
    if (bytes.isEmpty() || bytes.size() > kReceiptMaxBytes)
        throw ArgumentError(QStringLiteral("Receipt must be between 1 byte and 15 MB."),
                            QStringLiteral("Το παραστατικό πρέπει να είναι από 1 byte έως 15 MB."));
    if (mediaType != kCvPdfMimeType && mediaType != QLatin1String("image/jpeg")
        && mediaType != QLatin1String("image/png"))
        throw ArgumentError(QStringLiteral("Only PDF, JPG and PNG receipts are supported."),
                            QStringLiteral("Υποστηρίζονται μόνο παραστατικά PDF, JPG και PNG."));
    DriveNewFile file;
    file.parentId = co_await ensureReceiptFolders(account, boatName, boatUuid, date);
    // The clock gives milliseconds, so the microsecond value ends in three zeros: 1700000000123
    // becomes 1700000000123000.
    file.name = DriveFeatureNames::receiptFileName(Clock::instance().nowUtc().toMSecsSinceEpoch() * 1000, fileName);
    file.mimeType = mediaType;
    file.content = DriveContent{std::move(bytes), mediaType};
    // ensureReceiptFolders keeps its client to itself, so the upload needs one of its own.
    DriveApi drive = co_await DriveFolders::getDriveApi(account);
    const DriveFile created = co_await drive.create(std::move(file), QStringLiteral("id"));
    if (created.id.isEmpty())
        throw StateError(QStringLiteral("Drive upload returned no file ID."),
                         QStringLiteral("Η μεταφόρτωση στο Drive δεν έδωσε αναγνωριστικό αρχείου."));
    co_return created.id;
}

} // namespace pelorin
