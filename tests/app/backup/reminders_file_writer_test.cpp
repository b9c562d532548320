/*
 * Uploads the reminder snapshot to Drive and checks its text, its place and how a later upload
 * treats the file already there. Boats, documents and medical items are put in the account
 * database, the upload gathers those with a usable expiry date, and the test downloads the
 * resulting JSON. The clock and time zone are fixed, so even the export time can be compared as
 * text. One existing file is rewritten under its own id; two of the same name stop the upload
 * before anything changes.
 */
#include "app/account/drive_api.h"
#include "app/account/drive_folders.h"
#include "app/backup/google_drive_service.h"
#include "app/backup/reminders_file_writer.h"
#include "app/boats/boat_records.h"
#include "app/boats/document_records.h"
#include "app/boats/expiry_notification_service.h"
#include "app/medical_kit/medical_kit_records.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/app/store/record_test.h"
#include "tests/support/debug_capture.h"
#include "tests/support/task_result.h"

using namespace pelorin;

namespace {

class RemindersFileWriterTest : public test::CloudFixture {
protected:
    void SetUp() override
    {
        test::CloudFixture::SetUp();
        pinTimeZone(); // Europe/Athens: the fake 12:00 local is 10:00 UTC
        GoogleDriveService::resetForTesting();
        // Reset on both sides of each test, because one of them turns on the email switch that the
        // snapshot reports.
        ExpiryNotificationService::resetForTesting();
        signIn(QStringLiteral("ann@example.com"));
        // Needs the sign-in above, so the client cannot be made earlier.
        drive.emplace(test::taskResult(DriveFolders::getDriveApi()));
    }
    void TearDown() override
    {
        drive.reset();
        ExpiryNotificationService::resetForTesting();
        GoogleDriveService::resetForTesting();
        test::CloudFixture::TearDown();
    }

    static AccountDatabase& records() { return AccountDatabase::instance(); }

    // Makes a document row whose category and update time are fixed, since only the boat, key,
    // expiry and switch decide what is listed. An absent expiry stands for a document that has no
    // date.
    Row document(qint64 boat, const char* key, std::optional<QString> expiry, int enabled)
    {
        return Row{{"boat_id", boat},    {"document_key", key},   {"category_id", "documents"},
                   {"enabled", enabled}, {"expiry_date", expiry}, {"updated_at", "2026-12-16T12:00:00.000"}};
    }
    // Searches the whole drive and not just the reminders folder, so a copy written to a wrong
    // place would be counted as well.
    std::vector<DriveFile> remindersFiles()
    {
        DriveListRequest request;
        request.query = QStringLiteral("name = 'Pelorin_Reminders.json' and trashed = false");
        request.fields = QStringLiteral("nextPageToken,files(id,name,parents,mimeType)");
        return test::taskResult(drive->listAll(request));
    }
    // Runs one upload to its end and returns the error text, empty on success. The address passed
    // here is the one expected as "recipient" in the file.
    QString upload()
    {
        auto probe = test::startTask(
            RemindersFileWriter::_uploadReminderSnapshot(*drive, QStringLiteral("ann@example.com")));
        EXPECT_TRUE(test::waitUntil([&] { return probe->done; }));
        return test::errorTextOf(probe->error);
    }

    std::optional<DriveApi> drive;
};

} // namespace

TEST_F(RemindersFileWriterTest, ListsTheEnabledDocumentsAndTheMedicalItemsThatHaveAnExpiryDate)
{
    const qint64 avra = test::taskResult(BoatRecords::insertBoat(records(), test::sampleBoat(QStringLiteral("Αύρα"))));
    const qint64 vega = test::taskResult(BoatRecords::insertBoat(records(), test::sampleBoat(QStringLiteral("Vega"))));
    // Each row differs in one respect that decides whether it is listed. Of the six, only the
    // radio licence and Vega's insurance have a full date and are switched on.
    const struct {
        qint64 boat;
        const char* key;
        std::optional<QString> expiry;
        int enabled;
    } documents[] = {
        {avra, "radio_license", QStringLiteral("2027-03-01T00:00:00.000"), 1}, // listed, as its day
        {avra, "insurance", QStringLiteral("2027-01-10"), 0}, // switched off
        {avra, "tepai", QStringLiteral("2027-05"), 1}, // year and month only
        {avra, "hull_survey", QStringLiteral("next spring"), 1}, // no date
        {avra, "flag_certificate", std::nullopt, 1}, // no expiry
        {vega, "insurance", QStringLiteral("2027-02-02"), 1}, // listed
    };
    for (const auto& d : documents)
        test::taskResult(DocumentRecords::saveDocumentRecord(records(), document(d.boat, d.key, d.expiry, d.enabled)));
    // Rows of no boat, as a boat deleted by an older version left them; no record operation
    // writes them now.
    Database& db = *test::taskResult(records().databaseForTesting());
    // The row is enabled and has a full date, so the missing boat is the only thing that keeps it
    // out. The medical row below is built in the same way.
    test::addRow(db, QStringLiteral("document_records"),
                 document(999, "orphan_document", QStringLiteral("2027-01-01"), 1));
    test::addRow(db, QStringLiteral("medical_items"),
                 Row{{"boat_id", 999},
                     {"catalog_code", "MED_10"},
                     {"category", "medicines"},
                     {"expiry_date", "2027-04-30"},
                     {"name", "Lost"},
                     {"quantity", 1}});
    test::taskResult(MedicalKitRecords::saveMedicalItem(records(), vega, "MED_07", "medicines",
                                                        QStringLiteral("2027-02-15"), "Depon", std::nullopt, 10));
    // A medical item without an expiry date is left out, just as a document is.
    test::taskResult(MedicalKitRecords::saveMedicalItem(records(), avra, "MED_08", "first_aid", std::nullopt, "Γάζες",
                                                        std::nullopt, 4));
    // The time of day is cut off, so 2027-04-30T09:00:00.000 is listed as 2027-04-30.
    test::taskResult(MedicalKitRecords::saveMedicalItem(
        records(), avra, "MED_09", "medicines", QStringLiteral("2027-04-30T09:00:00.000"), "Ponstan", std::nullopt, 2));
    ExpiryNotificationService::instance().setEmailEnabled(true);

    test::DebugCapture capture;
    EXPECT_EQ(upload(), QString());
    const std::vector<DriveFile> files = remindersFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].mimeType, QStringLiteral("application/json"));
    // Documents come before medical items and are not sorted by date: 2027-03-01 stands ahead of
    // 2027-02-02. The boat id inside each item id keeps the same document of two boats apart. A
    // document's label is its key with spaces for underscores, while a medical item uses its
    // stored name. The first arg() fills each %1 with one boat's id and the second fills each %2
    // with the other's.
    const QString expected
        = QStringLiteral(
              R"({"schemaVersion":1,"exportedAt":"2026-12-16T10:00:00.000Z","emailEnabled":true,"recipient":"ann@example.com","items":[)"
              R"({"id":"document_%1_radio_license","boat":"Αύρα","item":"radio license","expiry":"2027-03-01"},)"
              R"({"id":"document_%2_insurance","boat":"Vega","item":"insurance","expiry":"2027-02-02"},)"
              R"({"id":"medical_%2_MED_07","boat":"Vega","item":"Depon","expiry":"2027-02-15"},)"
              R"({"id":"medical_%1_MED_09","boat":"Αύρα","item":"Ponstan","expiry":"2027-04-30"}]})")
              .arg(avra)
              .arg(vega);
    // The whole text is compared, so the order of members and items is part of what is checked,
    // and so is the absence of the rows left out.
    EXPECT_EQ(QString::fromUtf8(test::taskResult(drive->download(files[0].id))), expected);

    // It sits in the app folder's "Reminders" folder.
    const DriveFile folder = test::taskResult(drive->get(files[0].parents.value(0), QStringLiteral("name,parents")));
    EXPECT_EQ(folder.name, QStringLiteral("Reminders"));
    EXPECT_EQ(test::taskResult(drive->get(folder.parents.value(0), QStringLiteral("name"))).name,
              QStringLiteral("Pelorin - DO NOT DELETE"));
    // The target line is logged when an existing file is replaced, and here there was none.
    EXPECT_TRUE(capture.lines().filter(QStringLiteral("REMINDER TARGET")).isEmpty());
}

TEST_F(RemindersFileWriterTest, ReplacesTheOneFileAndChangesNothingWhenTwoExist)
{
    // No boats are stored in this test, so this also shows that an empty list still produces a
    // file.
    EXPECT_EQ(upload(), QString());
    const std::vector<DriveFile> first = remindersFiles();
    ASSERT_EQ(first.size(), 1u);

    // Moving the clock changes exportedAt from 10:00 to 11:00 UTC, which is how the second upload
    // can be told from the first.
    time().advance(std::chrono::hours(1));
    test::DebugCapture capture;
    EXPECT_EQ(upload(), QString());
    const std::vector<DriveFile> second = remindersFiles();
    ASSERT_EQ(second.size(), 1u);
    // The same id means the file was rewritten in place, not deleted and created again.
    EXPECT_EQ(second[0].id, first[0].id);
    EXPECT_TRUE(
        capture.contains(QStringLiteral("REMINDER TARGET: id=%1, name=Pelorin_Reminders.json").arg(first[0].id)));
    const QByteArray replaced = test::taskResult(drive->download(first[0].id));
    EXPECT_TRUE(replaced.contains(R"("exportedAt":"2026-12-16T11:00:00.000Z")")) << replaced.constData();

    // A second file of that name in the folder blocks the write.
    DriveNewFile twin;
    twin.name = QStringLiteral("Pelorin_Reminders.json");
    twin.mimeType = QStringLiteral("application/json");
    // The twin must share the first file's folder, since the error expected below speaks of two
    // inside the reminders folder.
    twin.parentId = first[0].parents.value(0);
    twin.content = DriveContent{"{}", QStringLiteral("application/json")};
    test::taskResult(drive->create(twin));
    // A write now would carry 12:00 UTC. Without this step a rewritten file could have the same
    // bytes and pass the last check.
    time().advance(std::chrono::hours(1));
    EXPECT_EQ(upload(),
              QStringLiteral("Bad state: Ambiguous reminders inside the reminders folder; no file was changed."));
    // The error alone is not enough: the first file must still hold the exact bytes of the second
    // upload.
    EXPECT_EQ(test::taskResult(drive->download(first[0].id)), replaced);
}
