/*
 * Carries an expense through two stores that cannot share a transaction: the account's database
 * and Google Drive. The database step for the expense comes first and may throw; the drive step
 * follows inside a try, and its failure becomes a text for the user instead of undoing the first.
 * Filing a receipt uploads the file, then records its id, then clears away a file it replaced.
 * Reading a receipt to fill the form is separate and writes nothing.
 */
#include "app/boat_finances/boat_expense_service.h"

#include "app/account/current_user.h"
#include "app/account/feature_drive_files.h"
#include "app/account/google_session.h"
#include "app/boat_finances/boat_expense_receipt_store.h"
#include "app/boat_finances/boat_finance_records.h"
#include "app/boat_finances/receipt_ocr_service.h"
#include "app/boat_finances/unlinked_receipt_files.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/finance/finance_support.h"
#include "app/store/account_database.h"

#include <QFile>

namespace pelorin {

namespace {

StateError expenseReceiptTooLarge()
{
    return StateError(QStringLiteral("File must be 15 MB or smaller."),
                      QStringLiteral("Το αρχείο πρέπει να είναι έως 15 MB."));
}

// Uploads the receipt and records it against the saved expense.
QCoro::Task<> expenseFileReceipt(AccountDatabase& records, QString expenseUuid, BoatExpenseReceipt receipt,
                                 BoatExpenseBoat boat, QDate date)
{
    // Both preconditions are checked before the file is read or uploaded. The exceptions thrown
    // here end up as the text that save() returns.
    const std::optional<QString> account = BoatExpenseService::silentAuthorization();
    if (!account)
        throw StateError(QStringLiteral("Google Drive authorization is required to upload the receipt."),
                         QStringLiteral("Χρειάζεται εξουσιοδότηση του Google Drive για να ανέβει το παραστατικό."));
    if (boat.uuid.isEmpty())
        throw StateError(QStringLiteral("Boat UUID is required for receipt upload."),
                         QStringLiteral("Χρειάζεται το UUID του σκάφους για να ανέβει το παραστατικό."));
    QCoro::Task<QString> uploading = FeatureDriveFiles::uploadExpenseReceipt(
        account, boat.name, boat.uuid, BoatExpenseService::readReceiptFile(receipt.path), receipt.name,
        BoatExpenseRules::receiptMimeType(receipt.name), date);
    const QString fileId = co_await std::move(uploading);
    // Taken once the upload has finished, so the time recorded is never earlier than the file's
    // arrival.
    const QString uploadedAt = FinanceSupport::nowUtcText();
    QCoro::Task<bool> recording = records.write(
        {{QStringLiteral("boat_expense_receipts"), QStringLiteral("unlinked_receipt_files")}, std::nullopt},
        BackupPolicy::NoBackup, [expenseUuid, fileId, receipt, uploadedAt](Database& db) {
            // The order matters: the old id must be read before saveReceipt overwrites it, and
            // noted after, when this expense no longer links to it. The result is true only if
            // there was an earlier file, its id differs from the new one and noteIfUnlinked
            // accepted it; a first receipt gives false and skips the clean-up.
            const std::optional<QString> previous = BoatExpenseReceiptStore::driveFileId(db, expenseUuid);
            BoatExpenseReceiptStore::saveReceipt(db, expenseUuid, fileId, receipt.name, uploadedAt);
            return previous && *previous != fileId && UnlinkedReceiptFiles::noteIfUnlinked(db, *previous);
        });
    const bool replaced = co_await std::move(recording);
    if (!replaced)
        co_return;
    // The new receipt is stored and linked: the old file goes now, or after the next backup.
    try {
        // A failure here must not reach save(), which would report the new receipt as not filed
        // although it already is.
        QCoro::Task<DriveApi> connecting = DriveFolders::getDriveApi(account);
        DriveApi files = co_await std::move(connecting);
        QCoro::Task<> trashing = UnlinkedReceiptFiles::trashListed(records, files);
        co_await std::move(trashing);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Replaced receipt file kept in Drive until the next backup: ") + errorText(error));
    }
}

} // namespace

std::optional<QString> BoatExpenseService::silentAuthorization()
{
    if (!GoogleSession::instance().headers())
        return std::nullopt;
    // Trimmed and in lower case, so the same address typed differently names the same account.
    return CurrentUser::instance().email().trimmed().toLower();
}

QByteArray BoatExpenseService::readReceiptFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StateError(QStringLiteral("The receipt file could not be read."),
                         QStringLiteral("Δεν ήταν δυνατή η ανάγνωση του αρχείου."));
    // The size first, so a huge file is never read into memory.
    if (!BoatExpenseRules::receiptSizeAllowed(file.size()))
        throw expenseReceiptTooLarge();
    // One byte more than the limit is asked for, so a file that grew after the size check is still
    // caught: it comes back as limit + 1 bytes and fails the second check, while memory use stays
    // bounded.
    const QByteArray bytes = file.read(BoatExpenseRules::kMaxReceiptBytes + 1);
    if (!BoatExpenseRules::receiptSizeAllowed(bytes.size()))
        throw expenseReceiptTooLarge();
    return bytes;
}

QCoro::Task<BoatExpenseRules::ReceiptReading> BoatExpenseService::extractReceipt(BoatExpenseReceipt receipt,
                                                                                 QString language)
{
    // Every standard exception, including the StateError for a file that cannot be opened or is
    // too large, becomes the unreadable status.
    try {
        // The name decides the type. A PDF is loaded through readReceiptFile with its size limit,
        // while an image is handed over by path; its bytes pass readReceiptFile when the receipt
        // is filed.
        if (BoatExpenseRules::isPdf(receipt.name))
            co_return BoatExpenseRules::readingOf(ReceiptOcrService::readPdf(readReceiptFile(receipt.path)), language);
        QCoro::Task<QVariantMap> reading = ReceiptOcrService::readImage(receipt.path);
        const QVariantMap result = co_await std::move(reading);
        co_return BoatExpenseRules::readingOf(result, language);
    } catch (const std::exception&) {
        co_return BoatExpenseRules::unreadable(language);
    }
}

QCoro::Task<std::optional<QString>> BoatExpenseService::save(AccountDatabase& records, Row row,
                                                             std::optional<BoatExpenseReceipt> receipt,
                                                             BoatExpenseBoat boat, QString language)
{
    // Both values are taken out first because the row is moved into the save below.
    const QString uuid = row.value(QStringLiteral("uuid")).toText();
    const std::optional<QDate> date = BoatExpenseRules::readDate(row.value(QStringLiteral("expense_date")).toText());
    QCoro::Task<> saving = BoatFinanceRecords::saveBoatFinanceRow(records, QStringLiteral("boat_finance_expenses"),
                                                                  std::move(row));
    // Outside the try on purpose: if the expense itself is not saved, the caller gets the
    // exception and no receipt is uploaded for it.
    co_await std::move(saving);
    if (!receipt || !date)
        co_return std::nullopt;
    // From here the expense is stored, so a failure is only reported.
    try {
        QCoro::Task<> filing = expenseFileReceipt(records, uuid, *receipt, boat, *date);
        co_await std::move(filing);
    } catch (const std::exception& error) {
        co_return errorText(error, language);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> BoatExpenseService::deleteExpense(AccountDatabase& records, QString uuid,
                                                                      qint64 boatId, QString language)
{
    // The database goes first. With the file trashed first, a failed delete would leave an expense
    // whose record names a file in the trash.
    QCoro::Task<std::optional<QString>> deleting = records.write(
        {{QStringLiteral("boat_finance_expenses"), QStringLiteral("boat_expense_receipts")}, boatId},
        BackupPolicy::RequestBackup,
        [uuid, boatId](Database& db) { return BoatExpenseReceiptStore::deleteExpenseWithReceipt(db, uuid, boatId); });
    const std::optional<QString> fileId = co_await std::move(deleting);
    // No receipt record means there is no file to trash, so the drive is not contacted at all.
    if (!fileId)
        co_return std::nullopt;
    try {
        QCoro::Task<DriveApi> connecting = DriveFolders::getDriveApi(silentAuthorization());
        DriveApi drive = co_await std::move(connecting);
        QCoro::Task<DriveFile> trashing = drive.trash(*fileId, QStringLiteral("id"));
        co_await std::move(trashing);
    } catch (const std::exception& error) {
        co_return errorText(error, language);
    }
    co_return std::nullopt;
}

} // namespace pelorin
