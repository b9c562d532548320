/*
 * Follows one account's backup from Drive to a first machine, through an automatic backup of a
 * change made there, and on to a second machine. A machine is stood for by a fresh data folder,
 * while the Drive contents carry over between them. Databases are compared by building a backup
 * from each and removing the values that differ by machine. The steps build on each other: the
 * file seeded on Drive is the one restored, then replaced, then restored again.
 */
#include "app/account/account_storage.h"
#include "app/account/current_user.h"
#include "app/backup/backup_document_builder.h"
#include "app/backup/backup_sync_state.h"
#include "app/backup/drive_restore.h"
#include "app/backup/google_drive_service.h"
#include "app/boats/boat_records.h"
#include "app/boats/document_records.h"
#include "app/core/json_value.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/medical_kit/medical_kit_records.h"
#include "app/store/account_database.h"
#include "tests/app/backup/drive_backup_fixture.h"
#include "tests/app/store/record_test.h"
#include "tests/support/debug_capture.h"
#include "tests/support/task_result.h"

#include <QDir>
#include <QFile>

using namespace pelorin;

namespace {

// 26 bytes of text followed by 3000 bytes of 0x7f, compared byte for byte after each restore.
const QByteArray kInsuranceBytes = QByteArray("%PDF-1.4 insurance policy\n") + QByteArray(3000, '\x7f');

// The carried content without what is local to one machine: row ids and the boat ids that
// point at them, the file names of restored attachments, the building times and the times at
// which each database made its default expense categories. The attachments' bytes stay.
JsonValue carriedContent(JsonValue value, int depth = 0, bool localTimes = false)
{
    if (value.isArray()) {
        JsonValue::Array items;
        // Array items go one level deeper but inherit localTimes, so the flag set for a top-level
        // list still holds in the rows inside it.
        for (const JsonValue& item : value.items())
            items.push_back(carriedContent(item, depth + 1, localTimes));
        return JsonValue(items);
    }
    if (!value.isObject())
        return value;
    JsonValue out = JsonValue::object();
    for (const auto& [key, member] : value.members()) {
        // Dropped at the top level only; a member of this name further down is still compared.
        if (depth == 0 && key == QLatin1String("exportedAt"))
            continue;
        if (key == QLatin1String("generatedAt"))
            continue;
        // The depth check leaves top-level members of these names in the comparison. In a list of
        // rows directly under the root, the list is at depth 1 and its rows at depth 2, so their
        // ids are dropped.
        if (depth > 0
            && (key == QLatin1String("id") || key == QLatin1String("boat_id")
                || key == QLatin1String("attachment_path")))
            continue;
        // Times of all other records stay, so a restore that changed them would show up as a
        // difference.
        if (localTimes && (key == QLatin1String("created_at") || key == QLatin1String("updated_at")))
            continue;
        out.insert(key,
                   carriedContent(member, depth + 1,
                                  localTimes || (depth == 0 && key == QLatin1String("companyExpenseCategories"))));
    }
    return out;
}

// Compared as text, so a failure shows where the two differ.
QString carriedText(const QByteArray& backup)
{
    return QString::fromUtf8(carriedContent(JsonValue::parse(backup)).serialize());
}

// Reads whichever account database is open at the time, so the text of one machine has to be taken
// before moving to the next data folder.
QString currentBackupText()
{
    return carriedText(test::taskResult(BackupDocumentBuilder::buildBackupData()).toByteArray());
}

class BackupRestoreEndToEndTest : public test::DriveBackupFixture {
protected:
    // What the welcome screen does after a sign-in on a machine without a restored database.
    void restoreAtSignIn()
    {
        // The ready flag is cleared before the restore and set only once it has succeeded. A
        // failed assertion leaves this helper early with the flag still cleared, but does not by
        // itself end the calling test.
        const QString uid = CurrentUser::instance().uid();
        Preferences::instance().remove(PreferenceKeys::driveDatabaseReady(uid));
        DriveRestore service;
        ASSERT_TRUE(test::taskResult(service.restoreFromDrive()));
        Preferences::instance().set(PreferenceKeys::driveDatabaseReady(uid), true);
    }

    // Restored rows may get other ids, so tests look the boat up again instead of reusing the id
    // from before the move. A wrong count is reported without stopping, and 0 is returned when
    // there is no boat.
    qint64 onlyBoatId()
    {
        const std::vector<Boat> boats = test::taskResult(BoatRecords::getBoats(AccountDatabase::instance()));
        EXPECT_EQ(boats.size(), 1u);
        return boats.empty() ? 0 : boats.front().id().value_or(0);
    }

    // Goes from the record to its stored path, and from there to the file on this machine. A
    // missing record, an unresolved path and an unreadable file all give empty bytes, which cannot
    // equal the expected attachment.
    QByteArray attachmentBytes(const QString& documentKey)
    {
        const auto record = test::taskResult(
            DocumentRecords::getDocumentRecord(AccountDatabase::instance(), onlyBoatId(), documentKey));
        if (!record)
            return {};
        const auto path = test::taskResult(
            DocumentRecords::resolveAttachmentPath(record->value(QStringLiteral("attachment_path")).toText()));
        QFile file(path.value_or(QString()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(BackupRestoreEndToEndTest, ABackupTravelsFromDriveToAMachineAndBackThroughTheAutomaticBackup)
{
    // Another device of the same account wrote the first backup: this program never creates one.
    signIn(kOwner);
    const qint64 boatId = test::taskResult(
        BoatRecords::insertBoat(AccountDatabase::instance(), test::sampleBoat(QStringLiteral("Thalassa"))));
    const QString folder = test::taskResult(AccountStorage::current().documentsDirectory());
    QFile insurance(QDir(folder).filePath(QStringLiteral("insurance.pdf")));
    ASSERT_TRUE(insurance.open(QIODevice::WriteOnly));
    insurance.write(kInsuranceBytes);
    // Closing writes out buffered bytes, so the backup built below reads the whole attachment.
    insurance.close();
    test::taskResult(DocumentRecords::saveDocumentRecord(
        AccountDatabase::instance(),
        Row{{QStringLiteral("boat_id"), boatId},
            {QStringLiteral("document_key"), QStringLiteral("insurance")},
            {QStringLiteral("category_id"), QStringLiteral("vessel")},
            {QStringLiteral("enabled"), 1},
            {QStringLiteral("expiry_date"), QStringLiteral("2027-03-31")},
            {QStringLiteral("attachment_path"), insurance.fileName()},
            {QStringLiteral("attachment_name"), QStringLiteral("insurance.pdf")},
            {QStringLiteral("attachment_type"), QStringLiteral("pdf")},
            {QStringLiteral("updated_at"), QStringLiteral("2026-12-16T12:00:00.000")}}));
    test::taskResult(MedicalKitRecords::saveMedicalQuantity(AccountDatabase::instance(), boatId, QStringLiteral("M42"),
                                                            QStringLiteral("fluids"), QStringLiteral("NaCl 0.9%"), 3));
    // Kept to the end of the first machine's part, where the previous backup on Drive must hold
    // exactly these bytes.
    const QByteArray seededBytes = test::taskResult(BackupDocumentBuilder::buildBackupData()).toByteArray();
    // The test keeps this file's id, because the automatic backup is expected to put new content
    // in the same file.
    const DriveFile seeded = createDriveFile(GoogleDriveService::kBackupFileName, seededBytes);

    // A first machine restores it at sign-in.
    moveToFreshDataFolder(QStringLiteral("first-machine"));
    restoreAtSignIn();
    EXPECT_EQ(attachmentBytes(QStringLiteral("insurance")), kInsuranceBytes);
    const auto restoredBaseline = test::taskResult(BackupSyncState::read(kOwner));
    ASSERT_TRUE(restoredBaseline);
    // The restore has recorded the Drive version it read, which is the baseline before the change
    // below.
    EXPECT_EQ(restoredBaseline->version, seeded.version);

    // A change there is backed up two seconds later, verified, and becomes the new baseline.
    test::taskResult(
        DocumentRecords::saveDocumentRecord(AccountDatabase::instance(),
                                            Row{{QStringLiteral("boat_id"), onlyBoatId()},
                                                {QStringLiteral("document_key"), QStringLiteral("insurance")},
                                                {QStringLiteral("expiry_date"), QStringLiteral("2028-01-31")}}));
    // Capturing starts before the clock moves, so the closing message of the backup cannot be
    // missed.
    test::DebugCapture log;
    time().advance(std::chrono::seconds(2));
    // The whole attempt, with the move into "Backups" and the side products, has ended.
    ASSERT_TRUE(test::waitUntil([&] { return log.contains(QStringLiteral("Auto-backup done")); }, 30000));
    const auto baseline = test::taskResult(BackupSyncState::read(kOwner));
    ASSERT_TRUE(baseline);
    // The metadata is asked for again because the upload gave the file a newer version than the
    // one in seeded.
    EXPECT_EQ(baseline->version, driveMetadata(seeded.id).version);
    const QByteArray uploaded = driveContent(seeded.id);
    EXPECT_TRUE(uploaded.contains("2028-01-31"));
    const std::vector<DriveFile> previous = filesNamed(GoogleDriveService::kPreviousBackupFileName);
    ASSERT_EQ(previous.size(), 1u);
    // The raw bytes are compared here, not the carried text: the replaced backup must survive
    // unchanged.
    EXPECT_EQ(driveContent(previous[0].id), seededBytes);
    // Taken while the first machine's database is still open; it serves both the check of the
    // upload and the comparison with the second machine.
    const QString firstMachine = currentBackupText();
    EXPECT_EQ(carriedText(uploaded), firstMachine);

    // A second machine restores what the first one uploaded: the same records and files.
    moveToFreshDataFolder(QStringLiteral("second-machine"));
    restoreAtSignIn();
    EXPECT_EQ(currentBackupText(), firstMachine);
    // The change on the first machine named only the expiry date, so this also shows that the
    // attachment stayed with the record through that save and the upload.
    EXPECT_EQ(attachmentBytes(QStringLiteral("insurance")), kInsuranceBytes);
    const auto record = test::taskResult(
        DocumentRecords::getDocumentRecord(AccountDatabase::instance(), onlyBoatId(), QStringLiteral("insurance")));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->value(QStringLiteral("expiry_date")).toText(), QStringLiteral("2028-01-31"));
    // carriedContent drops attachment paths from the comparison, so the form of the restored path
    // is checked separately.
    EXPECT_TRUE(
        record->value(QStringLiteral("attachment_path")).toText().startsWith(QStringLiteral("documents/restored_")));
}
