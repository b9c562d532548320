/*
 * Builds a JSON list of expiring boat documents and medical items and stores it as a single file
 * in the drive's reminders folder. The upload first builds the content from the account database,
 * then finds the folder, then looks for an existing file by name. One match is overwritten in
 * place, none leads to a new file, and several stop the upload. Rows without a usable expiry date
 * or a known boat are left out of the list.
 */
#include "app/backup/reminders_file_writer.h"

#include "app/backup/backup_records.h"
#include "app/account/drive_api.h"
#include "app/account/drive_folders.h"
#include "app/boats/boat_records.h"
#include "app/boats/expiry_notification_service.h"
#include "app/core/iso_timestamp.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/json_value.h"
#include "app/store/account_database.h"

#include <map>

namespace pelorin {

namespace {

// The year-month-day of a stored expiry date, or none when it is absent, too short or not a
// date or date-time.
std::optional<QString> reminderExpiryDay(const SqlValue& stored)
{
    if (stored.isNull())
        return std::nullopt;
    const QString text = stored.toText();
    // The length check protects the cut below: a 20-character date-time gives its first 10
    // characters, while a shorter text gives none even if it parses.
    if (text.size() < 10 || !IsoTimestamp::tryParse(text))
        return std::nullopt;
    return text.left(10);
}

JsonValue reminderItem(const QString& id, const QString& boat, const QString& item, const QString& expiry)
{
    JsonValue object = JsonValue::object();
    object.insert(QStringLiteral("id"), id);
    object.insert(QStringLiteral("boat"), boat);
    object.insert(QStringLiteral("item"), item);
    object.insert(QStringLiteral("expiry"), expiry);
    return object;
}

} // namespace

// The address goes into the file unchanged as the recipient. Expired and future dates are listed
// alike, because no date is compared with the current time.
QCoro::Task<QByteArray> RemindersFileWriter::buildReminderSnapshot(QString email)
{
    // Calls are made into named tasks before they are awaited: GCC 12 destroys temporaries of
    // an awaited expression (argument copies included) twice.
    AccountDatabase& records = AccountDatabase::instance();
    QCoro::Task<std::vector<Boat>> readBoats = BoatRecords::getBoats(records);
    const std::vector<Boat> boats = co_await std::move(readBoats);
    QCoro::Task<Rows> readDocuments = BackupRecords::getDocumentRecords(records);
    const Rows documents = co_await std::move(readDocuments);
    QCoro::Task<Rows> readMedical = BackupRecords::getAllMedicalItems(records);
    const Rows medicalItems = co_await std::move(readMedical);

    // Serves both as the name lookup and as the test whether a row's boat exists. A boat without
    // an id cannot be referred to and is left out.
    std::map<qint64, QString> boatNames;
    for (const Boat& boat : boats)
        if (boat.id())
            boatNames.emplace(*boat.id(), boat.name());

    JsonValue items = JsonValue::array();
    for (const Row& document : documents) {
        const std::optional<qint64> boatId = document.value(QStringLiteral("boat_id")).intOrNull();
        const SqlValue enabled = document.value(QStringLiteral("enabled"));
        const std::optional<QString> expiry = reminderExpiryDay(document.value(QStringLiteral("expiry_date")));
        // Only a stored integer 1 counts as enabled; null, a text or another number leaves the
        // document out. The test for a known boat also keeps the at() below from throwing.
        if (!boatId || !boatNames.contains(*boatId) || !enabled.isInteger() || enabled.toInt() != 1 || !expiry)
            continue;
        const QString key = document.value(QStringLiteral("document_key")).textOrNull().value_or(QString());
        // Boat 4 with key "life_raft" gives the id "document_4_life_raft" and the item text "life
        // raft". The key is filled in last, so a percent sign in it is not taken for a
        // placeholder. The replacement works on a copy because it changes the string in place.
        items.append(reminderItem(QStringLiteral("document_%1_%2").arg(*boatId).arg(key), boatNames.at(*boatId),
                                  QString(key).replace(QLatin1Char('_'), QLatin1Char(' ')), *expiry));
    }
    // Medical rows have no enabled test here: a known boat and a usable expiry date are enough.
    // Their prefix keeps their ids apart from those of documents.
    for (const Row& medical : medicalItems) {
        const std::optional<qint64> boatId = medical.value(QStringLiteral("boat_id")).intOrNull();
        const std::optional<QString> expiry = reminderExpiryDay(medical.value(QStringLiteral("expiry_date")));
        if (!boatId || !boatNames.contains(*boatId) || !expiry)
            continue;
        const QString code = medical.value(QStringLiteral("catalog_code")).textOrNull().value_or(QString());
        items.append(reminderItem(QStringLiteral("medical_%1_%2").arg(*boatId).arg(code), boatNames.at(*boatId),
                                  medical.value(QStringLiteral("name")).textOrNull().value_or(QString()), *expiry));
    }

    JsonValue file = JsonValue::object();
    file.insert(QStringLiteral("schemaVersion"), 1);
    file.insert(QStringLiteral("exportedAt"), IsoTimestamp(Clock::instance().nowUtc()).toIsoString());
    // Only recorded in the file; the items are written even when e-mail is switched off.
    file.insert(QStringLiteral("emailEnabled"), ExpiryNotificationService::instance().isEmailEnabled());
    file.insert(QStringLiteral("recipient"), email);
    file.insert(QStringLiteral("items"), items);
    co_return file.serialize();
}

QCoro::Task<> RemindersFileWriter::_uploadReminderSnapshot(DriveApi& drive, QString email)
{
    // The content is complete before the first drive call, so a failed database read leaves the
    // drive untouched.
    QCoro::Task<QByteArray> building = buildReminderSnapshot(email);
    const QByteArray content = co_await std::move(building);
    QCoro::Task<QString> finding = DriveFolders::ensureRemindersFolder(drive);
    const QString folderId = co_await std::move(finding);

    const DriveListRequest request = DriveApi::namedFiles(
        kFileName, QStringLiteral("nextPageToken,files(id,name,parents)"), folderId);
    QCoro::Task<DriveFileList> listing = drive.list(request);
    const DriveFileList found = co_await std::move(listing);
    // A further page can hold more matches, so a page token counts as ambiguous just like two
    // files on this page. Stopping here avoids overwriting an arbitrary one.
    if (!found.nextPageToken.isEmpty() || found.files.size() > 1)
        throw StateError(
            QStringLiteral("Ambiguous reminders inside the reminders folder; no file was changed."),
            QStringLiteral("Διφορούμενες υπενθυμίσεις στον φάκελο υπενθυμίσεων· κανένα αρχείο δεν άλλαξε."));

    if (found.files.size() == 1 && !found.files.front().id.isEmpty()) {
        const DriveFile& target = found.files.front();
        debugLine(QStringLiteral("REMINDER TARGET: id=%1, name=%2").arg(target.id, target.name));
        // Replacing the content by id keeps the same drive file, so repeated uploads do not pile
        // up copies.
        QCoro::Task<DriveFile> replacing = drive.updateContent(target.id, kFileName, DriveContent{content, kMimeType},
                                                               QStringLiteral("id"));
        co_await std::move(replacing);
        co_return;
    }
    DriveNewFile file;
    file.name = kFileName;
    file.mimeType = kMimeType;
    // The parent places the new file in the folder searched above, where the next upload looks for
    // it.
    file.parentId = folderId;
    file.content = DriveContent{content, kMimeType};
    QCoro::Task<DriveFile> creating = drive.create(file, QStringLiteral("id"));
    co_await std::move(creating);
}

} // namespace pelorin
