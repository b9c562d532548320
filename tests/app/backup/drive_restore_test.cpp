/*
 * Checks how a backup document becomes local data again: boats, document records with their
 * attachment files, and VHF channels. Documents are passed straight to the restore or stored on
 * the test drive and fetched from there. The results lie in three places that have to agree: the
 * account database, the restored files in the documents folder, and the preferences of the
 * signed-in account. Failures are provoked by an unknown version, a row the database refuses,
 * missing bytes and a file that changes during the read, and the checks after them look for traces
 * of the failed attempt.
 */
#include "app/account/current_user.h"
#include "app/backup/backup_document_builder.h"
#include "app/backup/backup_records.h"
#include "app/backup/backup_sync_state.h"
#include "app/backup/drive_restore.h"
#include "app/backup/google_drive_service.h"
#include "app/boats/boat_records.h"
#include "app/boats/expiry_notification_service.h"
#include "app/core/errors.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/nautical_reference/vhf_channel_storage.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "tests/app/backup/backup_fixture.h"
#include "tests/app/backup/drive_backup_fixture.h"
#include "tests/app/store/record_test.h"
#include "tests/support/task_result.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>

using namespace pelorin;

namespace {

const QByteArray kScanBytes = "%PDF-1.4 fixture scan";

// The boat id 7 is that of the one boat in fixtureDocument, so the row has a boat to belong to.
// The bytes travel as base64 text inside the JSON, and the path is relative to the app's documents
// folder.
JsonValue attachedRecord(const QString& key, const QString& name, const QString& type, const QByteArray& bytes)
{
    JsonValue record = JsonValue::object();
    record.insert(QStringLiteral("boat_id"), 7);
    record.insert(QStringLiteral("document_key"), key);
    record.insert(QStringLiteral("category_id"), QStringLiteral("licences"));
    record.insert(QStringLiteral("enabled"), 1);
    record.insert(QStringLiteral("expiry_date"), QStringLiteral("2027-05-01"));
    record.insert(QStringLiteral("updated_at"), QStringLiteral("2026-01-01T10:00:00.000"));
    record.insert(QStringLiteral("attachment_path"), QStringLiteral("documents/") + name);
    record.insert(QStringLiteral("attachment_name"), name);
    record.insert(QStringLiteral("attachment_type"), type);
    record.insert(QStringLiteral("attachment_data"), QString::fromLatin1(bytes.toBase64()));
    return record;
}

// A document of one schema version with one boat and one attached document, holding every
// list that version requires and nothing it does not.
JsonValue fixtureDocument(const std::optional<JsonValue>& version, int tablesOf)
{
    // Version and table set are separate arguments, so a document can claim version 3 or 14 and
    // still hold the lists of 13. Without a version the key is left out altogether, which the
    // restore reports as null.
    JsonValue document = JsonValue::object();
    if (version)
        document.insert(QStringLiteral("schemaVersion"), *version);
    document.insert(QStringLiteral("boats"), JsonValue::Array{test::sampleBoat(QStringLiteral("Fixture"), 7).toJson()});
    document.insert(QStringLiteral("documentRecords"),
                    JsonValue::Array{attachedRecord(QStringLiteral("radio_license"), QStringLiteral("scan.PDF"),
                                                    QStringLiteral("pdf"), kScanBytes)});
    const char* const base[] = {"medicalItems",       "serviceRecords",   "serviceHistory", "engineHours",
                                "maintenanceTasks",   "maintenanceLog",   "boatConfigs",    "fuelRecords",
                                "hydraulicEquipment", "serviceChecklists"};
    for (const char* key : base)
        document.insert(QString::fromLatin1(key), JsonValue::array());
    // Each number is the first version that has the list. With tablesOf 7 the entries marked 5, 6
    // and 7 are added, four lists in all; with 4 none is. Nothing is marked 11, so 10 and 11 give
    // the same lists.
    const std::pair<int, const char*> added[] = {{5, "companyExpenseCategories"},
                                                 {6, "companyExpenses"},
                                                 {6, "companyExpensePayments"},
                                                 {7, "companyPaymentAudit"},
                                                 {8, "boatCharters"},
                                                 {8, "boatFinanceExpenses"},
                                                 {9, "inventoryItems"},
                                                 {9, "inventoryMovements"},
                                                 {10, "marineServices"},
                                                 {12, "personalVehicles"},
                                                 {12, "personalVehicleServices"},
                                                 {12, "personalVehicleObligations"},
                                                 {12, "ownerCompanies"}};
    for (const auto& [from, key] : added)
        if (tablesOf >= from)
            document.insert(QString::fromLatin1(key), JsonValue::array());
    // From 13 on, further tables sit together in one object, under their table names instead of as
    // lists at the top level.
    if (tablesOf >= 13) {
        JsonValue additional = JsonValue::object();
        for (const char* table :
             {"personal_finance_entries", "company_expense_assignments", "owner_company_boats", "boat_usage_settings",
              "bareboat_charter_details", "charter_operating_modes", "boat_charter_apa", "boat_charter_passengers"})
            additional.insert(QString::fromLatin1(table), JsonValue::array());
        document.insert(QStringLiteral("additionalMenuTables"), additional);
    }
    document.insert(QStringLiteral("vhfChannels"), JsonValue::Array{JsonValue(QStringLiteral("72"))});
    document.insert(QStringLiteral("emailEnabled"), true);
    return document;
}

class DriveRestoreTest : public test::DriveBackupFixture {
protected:
    // Hands the document over directly, so no backup file has to exist on the drive. An empty
    // string means that the restore raised no error; the value it returns is dropped.
    QString restoreError(JsonValue document)
    {
        DriveRestore service;
        try {
            test::taskResult(service.restoreFromDrive(std::nullopt, std::move(document)));
        } catch (const std::exception& error) {
            return errorText(error);
        }
        return {};
    }

    // Files wait here only while a restore runs.
    static bool stagingLeft()
    {
        return QFileInfo::exists(QDir(AppPaths::documents()).filePath(QStringLiteral("documents/.temp")));
    }

    QStringList restoredFiles() const
    {
        // entryList sorts by name by default, so the files come in the order of their time stamps
        // as long as these have the same number of digits.
        return QDir(QDir(AppPaths::documents()).filePath(QStringLiteral("documents")))
            .entryList({QStringLiteral("restored_*")}, QDir::Files);
    }

    Rows documentRows() { return test::taskResult(BackupRecords::getDocumentRecords(AccountDatabase::instance())); }
};

} // namespace

TEST_F(DriveRestoreTest, EveryKnownSchemaVersionRestoresWithItsAttachments)
{
    signIn(kOwner);
    // The last pair gives the version as 13.0: a number with a zero fraction counts as 13 and must
    // not be refused.
    const std::pair<JsonValue, int> versions[] = {
        {JsonValue(4), 4}, {JsonValue(7), 7}, {JsonValue(11), 11}, {JsonValue(13), 13}, {JsonValue(13.0), 13}};
    for (const auto& [version, tables] : versions) {
        SCOPED_TRACE(version.serialize().toStdString());
        time().advance(std::chrono::seconds(1)); // a new file name for each restore
        EXPECT_EQ(restoreError(fixtureDocument(version, tables)), QString());

        const std::vector<Boat> boats = test::taskResult(BoatRecords::getBoats(AccountDatabase::instance()));
        // Still one boat after five rounds, because each restore replaces the rows of the one
        // before it.
        ASSERT_EQ(boats.size(), 1u);
        EXPECT_EQ(boats[0].uuid(), QStringLiteral("set-up-screen-uuid"));
        const Rows records = documentRows();
        ASSERT_EQ(records.size(), 1u);
        const QString path = records[0].value(QStringLiteral("attachment_path")).toText();
        EXPECT_TRUE(path.startsWith(QStringLiteral("documents/restored_")));
        // The 0 is the record's place in the list, and the ending comes from scan.PDF, turned to
        // lower case.
        EXPECT_TRUE(path.endsWith(QStringLiteral("_0.pdf")));
        QFile file(QDir(AppPaths::documents()).filePath(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), kScanBytes);
    }
    // The channels belong to the signed-in account.
    EXPECT_EQ(Preferences::instance().get(PreferenceKeys::vhfChannels(CurrentUser::instance().uid())),
              QStringLiteral(R"(["72"])"));
    EXPECT_FALSE(Preferences::instance().contains(PreferenceKeys::vhfChannels(QString()).name));
    EXPECT_TRUE(ExpiryNotificationService::instance().isEmailEnabled());
}

TEST_F(DriveRestoreTest, WholeFixtureDocumentsOfEachWriterVersionRestore)
{
    signIn(kOwner);
    for (int version : {4, 7, 11, 13}) {
        SCOPED_TRACE(version);
        time().advance(std::chrono::seconds(1));
        JsonValue document = test::backupFixture(version);
        JsonValue::Array records = document.value(QStringLiteral("documentRecords")).items();
        ASSERT_FALSE(records.empty());
        records[0].insert(QStringLiteral("attachment_path"), QStringLiteral("documents/old-device-name.pdf"));
        records[0].insert(QStringLiteral("attachment_data"), QString::fromLatin1(kScanBytes.toBase64()));
        // The list above is a copy, so the changed one has to be put back into the document.
        document.insert(QStringLiteral("documentRecords"), records);

        EXPECT_EQ(restoreError(document), QString());
        EXPECT_EQ(test::taskResult(BoatRecords::getBoats(AccountDatabase::instance())).size(), 2u);
        // The clock moves on before each restore, so the last name belongs to the newest one, even
        // if files of earlier rounds are still there.
        const QStringList files = restoredFiles();
        ASSERT_FALSE(files.isEmpty());
        QFile file(QDir(QDir(AppPaths::documents()).filePath(QStringLiteral("documents"))).filePath(files.last()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), kScanBytes);
    }
}

TEST_F(DriveRestoreTest, AnUnknownSchemaVersionIsRefusedBeforeAnythingIsWritten)
{
    signIn(kOwner);
    // 3 lies just below the lowest version the tests above restore, and 14 just above the highest.
    // The lists are those of 13 in each case, so the version alone is the reason for the refusal.
    const std::pair<std::optional<JsonValue>, const char*> cases[] = {
        {JsonValue(3), "Unsupported backup schema: 3"},
        {JsonValue(14), "Unsupported backup schema: 14"},
        {std::nullopt, "Unsupported backup schema: null"},
    };
    for (const auto& [version, message] : cases) {
        SCOPED_TRACE(message);
        EXPECT_EQ(restoreError(fixtureDocument(version, 13)), QString::fromUtf8(message));
    }
    EXPECT_TRUE(restoredFiles().isEmpty());
    EXPECT_TRUE(test::taskResult(BoatRecords::getBoats(AccountDatabase::instance())).empty());
    EXPECT_FALSE(Preferences::instance().contains(PreferenceKeys::vhfChannels(CurrentUser::instance().uid()).name));
}

TEST_F(DriveRestoreTest, AttachmentFilesAreNamedByTheirRecordAndRemovedWhenTheRestoreFails)
{
    signIn(kOwner);
    JsonValue document = fixtureDocument(JsonValue(13), 13);
    // The four records cover the choice of file ending. scan.PDF gives pdf; a name without an
    // ending takes it from the type, pdf for pdf and jpg for image; and the nine letters of
    // abcdefghi are not accepted as an ending, so the type decides again.
    JsonValue::Array records{
        attachedRecord(QStringLiteral("a"), QStringLiteral("scan.PDF"), QStringLiteral("pdf"), "1"),
        attachedRecord(QStringLiteral("b"), QStringLiteral("photo"), QStringLiteral("pdf"), "2"),
        attachedRecord(QStringLiteral("c"), QStringLiteral("photo"), QStringLiteral("image"), "3"),
        attachedRecord(QStringLiteral("d"), QStringLiteral("long.abcdefghi"), QStringLiteral("pdf"), "4"),
    };
    // Data without a path is restored as a new file too.
    records[2].insert(QStringLiteral("attachment_path"), JsonValue());
    document.insert(QStringLiteral("documentRecords"), records);
    EXPECT_EQ(restoreError(document), QString());
    // Worked out after the restore, which gives the same stamp because the test clock stands still
    // until it is advanced. The stamp is milliseconds times 1000, so 1500 ms would give 1500000.
    const qint64 micros = time().now().toUTC().toMSecsSinceEpoch() * 1000;
    QStringList paths;
    for (const Row& row : documentRows())
        paths.append(row.value(QStringLiteral("attachment_path")).toText());
    // The rows need not come back in document order. The paths share one stamp, so sorting puts
    // them in the order of their index.
    paths.sort();
    EXPECT_EQ(paths,
              QStringList({QStringLiteral("documents/restored_%1_0.pdf").arg(micros),
                           QStringLiteral("documents/restored_%1_1.pdf").arg(micros),
                           QStringLiteral("documents/restored_%1_2.jpg").arg(micros),
                           QStringLiteral("documents/restored_%1_3.pdf").arg(micros)}));
    EXPECT_EQ(restoredFiles().size(), 4);
    EXPECT_FALSE(stagingLeft());

    // A restore the database refuses takes its new files away again.
    time().advance(std::chrono::seconds(1));
    // The clock has moved, so files of the failing restore get names that differ from these, and
    // one left behind would show in the comparison.
    const QStringList before = restoredFiles();
    JsonValue broken = fixtureDocument(JsonValue(13), 13);
    JsonValue medical = JsonValue::object();
    // Boat 999 is not in the document, whose one boat is 7, so the database refuses the row. The
    // document carries an attachment as well, which gives the failing restore a file to take away.
    medical.insert(QStringLiteral("boat_id"), 999);
    medical.insert(QStringLiteral("catalog_code"), QStringLiteral("M1"));
    broken.insert(QStringLiteral("medicalItems"), JsonValue::Array{medical});
    EXPECT_TRUE(restoreError(broken).contains(QStringLiteral("999")));
    EXPECT_EQ(restoredFiles(), before);
    EXPECT_FALSE(stagingLeft());
    // The four rows of the first restore are still there, so the refused one did not replace part
    // of the data.
    EXPECT_EQ(documentRows().size(), 4u);

    // A path without bytes stops the restore before anything is written.
    JsonValue missing = fixtureDocument(JsonValue(13), 13);
    JsonValue record = attachedRecord(QStringLiteral("radio_license"), QStringLiteral("x.pdf"), QStringLiteral("pdf"),
                                      "1");
    record.remove(QStringLiteral("attachment_data"));
    missing.insert(QStringLiteral("documentRecords"), JsonValue::Array{record});
    EXPECT_EQ(restoreError(missing),
              QStringLiteral("Bad state: Restore blocked: missing attachment bytes for radio_license"));
    EXPECT_EQ(restoredFiles(), before);
    EXPECT_FALSE(stagingLeft());
}

TEST_F(DriveRestoreTest, ARestoreAtSignInReadsTheDriveAndRecordsTheBaseline)
{
    signIn(kOwner);
    DriveRestore service;
    // With no backup on the drive the answer is false, not an error, and no baseline is written.
    EXPECT_FALSE(test::taskResult(service.restoreFromDrive()));
    EXPECT_FALSE(storedBaseline());

    test::taskResult(
        BoatRecords::insertBoat(AccountDatabase::instance(), test::sampleBoat(QStringLiteral("Thalassa"))));
    const DriveFile seeded = createDriveFile(GoogleDriveService::kBackupFileName,
                                             test::taskResult(BackupDocumentBuilder::buildBackupData()).toByteArray());
    // The backup is already on the drive, which the move does not touch, so the second machine
    // starts without boats or baseline but finds the same backup.
    moveToFreshDataFolder(QStringLiteral("second"));

    // Another device replaces the backup while it is read.
    afterCall({"www.googleapis.com", ("/drive/v3/files/" + seeded.id).toStdString(), "GET"}, 1,
              [this, id = seeded.id] { changeDriveFile(id); });
    // The hook raises the file's version after the first GET of it, so the version the restore
    // started from no longer holds when it looks again. It gives up before it writes boats or a
    // baseline.
    EXPECT_EQ(errorOf(service.restoreFromDrive()), QStringLiteral("Bad state: Drive changed during restore; retry."));
    EXPECT_TRUE(test::taskResult(BoatRecords::getBoats(AccountDatabase::instance())).empty());
    EXPECT_FALSE(storedBaseline());

    EXPECT_TRUE(test::taskResult(service.restoreFromDrive()));
    ASSERT_EQ(test::taskResult(BoatRecords::getBoats(AccountDatabase::instance())).size(), 1u);
    const auto baseline = test::taskResult(BackupSyncState::read(kOwner));
    ASSERT_TRUE(baseline);
    EXPECT_EQ(baseline->fileId, seeded.id);
    // Compared with Drive's present version and not with seeded.version, which was current only
    // until the hook changed the file.
    EXPECT_EQ(baseline->version, driveMetadata(seeded.id).version);
    EXPECT_TRUE(storedBaseline()->endsWith(QStringLiteral(R"("contentHash":null})")));

    // A restore of a downloaded document records no baseline.
    Preferences::instance().remove(BackupSyncState::key(kOwner));
    const auto downloaded = test::taskResult(service.downloadCurrentBackup());
    ASSERT_TRUE(downloaded);
    EXPECT_TRUE(
        test::taskResult(service.restoreFromDrive(std::nullopt, JsonValue::parse(downloaded->backup.text.view()))));
    EXPECT_FALSE(storedBaseline());
}

TEST_F(DriveRestoreTest, ThePreviousBackupIsTheOneFileOfItsName)
{
    signIn(kOwner);
    DriveRestore service;
    EXPECT_FALSE(test::taskResult(service.downloadPreviousBackup()));
    const DriveFile previous = createDriveFile(GoogleDriveService::kPreviousBackupFileName, R"({"schemaVersion":13})");
    EXPECT_EQ(test::taskResult(service.downloadPreviousBackup())->figures.version, 13);
    // The new content is valid JSON but an array, not an object, so it is refused as a backup.
    test::taskResult(drive().updateContent(previous.id, GoogleDriveService::kPreviousBackupFileName,
                                           DriveContent{"[1]", QStringLiteral("application/json")},
                                           QStringLiteral("id")));
    EXPECT_EQ(errorOf(service.downloadPreviousBackup()), QStringLiteral("Invalid Previous backup JSON."));
    // The first file still holds the array, yet the error is now about the number of files: the
    // count is judged before the content.
    createDriveFile(GoogleDriveService::kPreviousBackupFileName, "{}");
    EXPECT_EQ(errorOf(service.downloadPreviousBackup()),
              QStringLiteral("Bad state: Multiple Previous backups: selection blocked."));
}

TEST_F(DriveRestoreTest, TheVhfChannelsTravelWithTheSignedInAccountOnly)
{
    signIn(kOwner);
    const QString uid = CurrentUser::instance().uid();
    ASSERT_FALSE(uid.isEmpty());
    const VhfChannel own{QStringLiteral("1"),
                         QStringLiteral("Marina Zea"),
                         QStringLiteral("Piraeus"),
                         QStringLiteral("9"),
                         QString(),
                         QString(),
                         true};
    VhfChannelStorage(uid).saveChannels({own});
    // Three entries stand side by side: the owner's, another account's and the one under the empty
    // uid. Building a backup must read only the first, and restoring must write only the first.
    const PreferenceKey<std::optional<QString>> otherKey = PreferenceKeys::vhfChannels(QStringLiteral("someone-else"));
    Preferences::instance().set(otherKey, QStringLiteral(R"([{"id":"2","name":"Not mine"}])"));
    Preferences::instance().set(PreferenceKeys::vhfChannels(QString()),
                                QStringLiteral(R"([{"id":"3","name":"Signed out"}])"));

    const JsonValue document = test::taskResult(BackupDocumentBuilder::buildDocument());
    EXPECT_EQ(document.value(QStringLiteral("vhfChannels")).serialize(),
              JsonValue(JsonValue::Array{own.toJson()}).serialize());

    EXPECT_EQ(restoreError(fixtureDocument(JsonValue(13), 13)), QString());
    // The restored list replaces the owner's channel instead of being added to it.
    EXPECT_EQ(Preferences::instance().get(PreferenceKeys::vhfChannels(uid)), QStringLiteral(R"(["72"])"));
    EXPECT_EQ(Preferences::instance().get(otherKey), QStringLiteral(R"([{"id":"2","name":"Not mine"}])"));
    EXPECT_EQ(Preferences::instance().get(PreferenceKeys::vhfChannels(QString())),
              QStringLiteral(R"([{"id":"3","name":"Signed out"}])"));
}
