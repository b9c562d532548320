/*
 * Tests importing a sealed boat file into an account's database and documents folder. The files
 * come from an export, from a payload written by hand or from a stored fixture. Where a later
 * check is to answer, a test edits the payload text, renews its checksum and seals it again, so
 * that decryption and checksum pass first. Refusals are judged by comparing a snapshot of rows and
 * files taken before the import with one taken after it; successes by the returned counts, the
 * rows under the new boat id and the bytes on disk.
 */
#include "app/account/account_storage.h"
#include "app/backup/staged_attachment_sweep.h"
#include "app/core/json_value.h"
#include "app/store/transaction.h"
#include "app/store/database.h"
#include "app/transfer/boat_export_service.h"
#include "app/transfer/boat_import_service.h"
#include "app/transfer/boat_import_writer.h"
#include "tests/app/store/record_test.h"
#include "tests/app/transfer/transfer_test_support.h"
#include "tests/support/task_result.h"

#include <QDir>
#include <QFile>

using namespace pelorin;

namespace {

const QString kImportPassword = QStringLiteral("correct horse battery");
// Sixteen bytes of salt and, below, twelve of nonce, the sizes the file header holds. Fixed values
// make a file sealed by these tests the same on each run.
const QByteArray kSalt = QByteArray::fromHex("0f0e0d0c0b0a09080706050403020100");
const QByteArray kNonce = QByteArray::fromHex("111213141516171819202122");

// A payload written by hand: one boat without uuid, a document with an attachment whose name
// asks for an executable, and a hydraulic unit naming a power unit the file does not hold.
QByteArray handWrittenPayload()
{
    // The ids 41, 7 and 3 belong to the sender, so the import has to give new ones. The attachment
    // is found through the document's key: "crew/../list" appears both in the document row and as
    // the member name under "attachments", and the two must stay equal. The checksum goes in as
    // the last member, which is why tests cut it off again with lastIndexOf.
    return test::withTransferChecksum(QByteArray(
        R"({"manifest":{"version":"1.0","format":"boatbackup","app_version":"1.0.0+2",)"
        R"("created_at":"2026-12-01T10:00:00.000Z","boat_name":"Aurora","vessel_type":null,)"
        R"("table_counts":{"document_records":1,"hydraulic_equipment":1},"attachment_count":1},)"
        R"("boat":{"id":41,"name":"Aurora","length_overall_meters":12.0,"calendar_event_id":"evt"},)"
        R"("documents":[{"id":7,"boat_id":41,"document_key":"crew/../list","category_id":"ship","updated_at":"2026-11-30T09:00:00.000",)"
        R"("attachment_path":"C:\\Users\\sender\\crew.exe","attachment_name":"crew.exe","attachment_type":"application/x-msdownload"}],)"
        R"("hydraulic_equipment":[{"id":3,"boat_id":41,"system_type":"winch","display_name_el":"Βίντσι","display_name_en":"Winch",)"
        R"("power_unit_id":99,"created_at":"2026-11-30T09:00:00.000"}],)"
        R"("attachments":{"crew/../list":{"name":"crew.exe","type":"application/x-msdownload","data":"TVqQAAMAAAAEAAAA"}}})"));
}

// Adds to the record fixture a documents folder and two ways to import: import() hands back the
// result and lets an exception through, while outcomeOf() reduces both endings to one status. Use
// import() where a test needs to know that a failure was returned and not thrown.
class BoatImportServiceTest : public test::RecordTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, so the folder asked for next is that of the storage which is
        // current for this test.
        RecordTest::SetUp();
        documents = test::taskResult(AccountStorage::current().documentsDirectory());
    }

    // Waits for the import task and returns its result. The empty second argument means that no
    // progress callback is given.
    BoatImportResult import(const QByteArray& file, const QString& password = kImportPassword)
    {
        return test::taskResult(BoatImportService::instance().importBoat(file, {}, password));
    }
    // The status of the exception an import raised, or of the result it returned.
    BoatImportStatus outcomeOf(const QByteArray& file, const QString& password = kImportPassword)
    {
        // A refused file may end in an exception or in a result with a failure status. Both give a
        // BoatImportStatus, so one table of cases can cover the two.
        try {
            return import(file, password).status;
        } catch (const BoatImportException& error) {
            return error.status();
        }
    }

    // Folder the attachments end up in; snapshots read it together with the database.
    QString documents;
};

TEST_F(BoatImportServiceTest, BadFilesLeaveTheDatabaseAndTheDocumentsFolderAsTheyWere)
{
    const test::FilledBoat boat = test::fillTransferBoat(database(), documents, QStringLiteral("Source"));
    const QByteArray good = test::taskResult(
        BoatExportService::instance().exportBoat(boat.boatId, {}, kImportPassword));
    // The exported file carries the boat's uuid, and a boat that still has it would make the last
    // import of this test fail as a duplicate. Changing the uuid here, after the export, lets the
    // untouched file go in at the end.
    database().execute(QStringLiteral("UPDATE boats SET uuid = 'moved-on' WHERE id = ?"), {boat.boatId});
    const QByteArray payload = test::openTransferWithOpenSsl(good, kImportPassword);
    // Cuts the text at the checksum, its last member, and closes the object again. The edited
    // payloads below start from this text, as withTransferChecksum adds a checksum of its own.
    const QByteArray withoutChecksum = payload.left(payload.lastIndexOf(",\"checksum\":")) + "}";
    // Seals text under the right password, so a refusal comes from what the payload says and not
    // from decryption.
    const auto sealed = [](const QByteArray& text) {
        return test::sealTransferWithOpenSsl(kImportPassword, kSalt, kNonce, text);
    };
    // Flips the lowest bit of one byte. The offsets used below follow the layout: magic from 0, a
    // two-byte version at 4, the salt at 6 to 21, the nonce at 22 to 33, then the ciphertext, and
    // the tag in the last 16 bytes. Offset 33 is thus the last byte of the nonce, and size - 16
    // the first of the tag.
    const auto flipped = [&good](qsizetype offset) {
        QByteArray file = good;
        file[offset] = char(file[offset] ^ 0x01);
        return file;
    };
    QByteArray oneDigitOff = payload;
    // The text ends in a checksum digit, a quote and a brace, so size - 3 is the last digit.
    // Swapping it for '1' if it is '0', and for '0' otherwise, makes sure that it changes.
    const qsizetype digit = oneDigitOff.size() - 3;
    oneDigitOff[digit] = oneDigitOff[digit] == '0' ? '1' : '0';
    QByteArray hostileCount = withoutChecksum;
    // Adds a count of 1e300, far beyond a 64-bit integer. The checksum is renewed in the case
    // below, so the count itself is what gets refused.
    hostileCount.replace("\"table_counts\":{", "\"table_counts\":{\"x\":1e300,");
    QByteArray unknownColumn = withoutChecksum;
    unknownColumn.replace("\"boat\":{", "\"boat\":{\"owner_password\":1,");

    // The expected status tells how far a file gets. Magic and version are judged before
    // decryption. A changed salt, nonce, ciphertext or tag cannot be told from a wrong password,
    // so all of them report wrongPassword. Header and tag take 34 + 16 = 50 bytes: 49 bytes are
    // corrupted, while 60 are long enough to be decrypted and fail there. The version is
    // big-endian, and the 256 case has a zero low byte, so reading one byte alone would not do.
    const struct {
        const char* name;
        QByteArray file;
        QString password;
        BoatImportStatus status;
    } cases[] = {
        {"magic", flipped(1), kImportPassword, BoatImportStatus::invalidFormat},
        {"version 2", QByteArray(good).replace(4, 2, QByteArray("\x00\x02", 2)), kImportPassword,
         BoatImportStatus::incompatibleVersion},
        {"version 256", QByteArray(good).replace(4, 2, QByteArray("\x01\x00", 2)), kImportPassword,
         BoatImportStatus::incompatibleVersion},
        {"salt", flipped(6), kImportPassword, BoatImportStatus::wrongPassword},
        {"nonce", flipped(33), kImportPassword, BoatImportStatus::wrongPassword},
        {"ciphertext", flipped(500), kImportPassword, BoatImportStatus::wrongPassword},
        {"tag", flipped(good.size() - 16), kImportPassword, BoatImportStatus::wrongPassword},
        {"wrong password", good, QStringLiteral("correct horse battery!"), BoatImportStatus::wrongPassword},
        {"49 bytes", good.left(49), kImportPassword, BoatImportStatus::corrupted},
        {"cut to 60 bytes", good.left(60), kImportPassword, BoatImportStatus::wrongPassword},
        {"checksum digit", sealed(oneDigitOff), kImportPassword, BoatImportStatus::corrupted},
        {"no checksum", sealed(withoutChecksum), kImportPassword, BoatImportStatus::corrupted},
        {"not JSON", sealed("{\"manifest\":"), kImportPassword, BoatImportStatus::corrupted},
        {"not an object", sealed("[1,2]"), kImportPassword, BoatImportStatus::invalidFormat},
        {"count past the integer range", sealed(test::withTransferChecksum(hostileCount)), kImportPassword,
         BoatImportStatus::corrupted},
        {"member naming no column", sealed(test::withTransferChecksum(unknownColumn)), kImportPassword,
         BoatImportStatus::error},
    };
    // Taken after the export and the uuid change, so that only what the imports do can make a
    // difference.
    const test::TransferSnapshot before = test::snapshotTransferState(database(), documents);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcomeOf(c.file, c.password), c.status);
        // Checked after each case and not once at the end, so a leftover row or file is reported
        // under the name of the case that left it.
        EXPECT_TRUE(test::snapshotTransferState(database(), documents) == before);
    }
    // The same file, untouched, goes in.
    EXPECT_EQ(outcomeOf(good), BoatImportStatus::success);
}

TEST_F(BoatImportServiceTest, ABadRowValueOrAnUnknownItemFailsWithItsTextAndNothingWritten)
{
    const QByteArray base = handWrittenPayload();
    // The checksum is taken off because each case changes the text and needs a new one.
    const QByteArray text = base.left(base.lastIndexOf(",\"checksum\":")) + "}";
    // These payloads pass decryption, checksum and manifest and fail while rows are handled. The
    // column name holding a quote and SQL text must come back word for word in the message, which
    // shows that it was compared with the known columns. The movement names item 5 although the
    // payload has no inventory items.
    const struct {
        const char* name;
        QByteArray from;
        QByteArray to;
        QString message;
    } cases[] = {
        {"list value", "\"length_overall_meters\":12.0", "\"length_overall_meters\":[12]",
         QStringLiteral("Column length_overall_meters of table boats holds a list or an object")},
        {"unknown column", "\"category_id\":\"ship\"", "\"category_id\":\"ship\",\"x\\\"); DROP TABLE boats;--\":1",
         QStringLiteral("Unknown column x\"); DROP TABLE boats;-- in table document_records")},
        {"unknown item", "\"hydraulic_equipment\":[",
         "\"inventory_movements\":[{\"item_id\":5}],\"hydraulic_equipment\":[",
         QStringLiteral("Inventory movement references an unknown item")},
    };
    const test::TransferSnapshot before = test::snapshotTransferState(database(), documents);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray changed = text;
        changed.replace(c.from, c.to);
        // import() is used and not outcomeOf(), because these failures have to arrive as a result
        // with a message; an exception would fail the test.
        const BoatImportResult result = import(
            test::sealTransferWithOpenSsl(kImportPassword, kSalt, kNonce, test::withTransferChecksum(changed)));
        EXPECT_EQ(result.status, BoatImportStatus::error);
        EXPECT_EQ(result.message.value_or(QString()), c.message);
        // No id may be given for a boat that was not kept.
        EXPECT_FALSE(result.boatId);
        EXPECT_TRUE(test::snapshotTransferState(database(), documents) == before);
    }
}

TEST_F(BoatImportServiceTest, AHandWrittenPayloadImportsWithSafeFileNamesAndNoStrayReferences)
{
    const QByteArray file = test::sealTransferWithOpenSsl(kImportPassword, kSalt, kNonce, handWrittenPayload());
    // The preview reads the names and counts from the same file and password; the import below
    // shows that nothing it did stands in the way.
    const BoatImportPreview preview = test::taskResult(BoatImportService::instance().preview(file, kImportPassword));
    EXPECT_EQ(preview.boatName, QStringLiteral("Aurora"));
    EXPECT_EQ(preview.documentCount, 1);
    EXPECT_EQ(preview.attachmentCount, 1);

    // Collects each progress call, in order; the fraction that comes with the stage is ignored.
    std::vector<BoatImportStage> stages;
    const BoatImportResult result = test::taskResult(BoatImportService::instance().importBoat(
        file, [&stages](BoatImportStage stage, double) { stages.push_back(stage); }, kImportPassword));
    ASSERT_EQ(result.status, BoatImportStatus::success) << result.message.value_or(QString()).toStdString();
    EXPECT_EQ(stages.size(), 7u);
    EXPECT_EQ(result.boatName, QStringLiteral("Aurora"));
    EXPECT_EQ(result.attachmentsImported, 1);
    // One boat, one document and one hydraulic unit make 3. Attachments are counted apart, in
    // attachmentsImported.
    EXPECT_EQ(result.totalImported(), 3);
    // The boat leads the list of counts although the manifest's table_counts does not name it.
    EXPECT_EQ(result.importedCounts.front(), (std::pair<QString, qint64>(QStringLiteral("boats"), 1)));

    const Row boat = database().query(QStringLiteral("SELECT * FROM boats WHERE id = ?"), {*result.boatId}).front();
    // The file gives "evt", a calendar entry of the sender's, so the column is emptied.
    EXPECT_TRUE(boat.value(QStringLiteral("calendar_event_id")).isNull());
    EXPECT_EQ(boat.value(QStringLiteral("length_overall_meters")).toReal(), 12.0);
    // A unit the file does not hold is no unit of this account either.
    EXPECT_TRUE(
        database()
            .scalar(QStringLiteral("SELECT power_unit_id FROM hydraulic_equipment WHERE boat_id = ?"), {*result.boatId})
            .isNull());

    const Row document = database()
                             .query(QStringLiteral("SELECT * FROM document_records WHERE boat_id = ?"),
                                    {*result.boatId})
                             .front();
    const QString stored = document.value(QStringLiteral("attachment_path")).toText();
    // The document key contains "/../", yet the file must lie directly in the documents folder.
    EXPECT_EQ(QFileInfo(stored).path(), documents);
    EXPECT_TRUE(stored.endsWith(QLatin1String(".bin"))) << stored.toStdString();
    // The name starts with the new boat id and the key, in which each character that does not fit
    // becomes an underscore: "crew/../list" has four of them in a row, hence "crew____list". The
    // ending is .bin because exe is not an accepted extension, while the name shown to the user
    // stays crew.exe.
    EXPECT_TRUE(QFileInfo(stored).fileName().startsWith(QStringLiteral("%1_crew____list_").arg(*result.boatId)));
    EXPECT_EQ(document.value(QStringLiteral("attachment_name")).toText(), QStringLiteral("crew.exe"));
    QFile attached(stored);
    ASSERT_TRUE(attached.open(QIODevice::ReadOnly));
    EXPECT_EQ(attached.readAll(), QByteArray::fromBase64("TVqQAAMAAAAEAAAA"));
    // The staging folder must be gone once the files have moved to their final names.
    EXPECT_FALSE(QDir(documents + QStringLiteral("/.temp")).exists());

    // Without a uuid the same file goes in again, under the next free name.
    EXPECT_EQ(import(file).boatName, QStringLiteral("Aurora (2)"));
    EXPECT_EQ(import(file).boatName, QStringLiteral("Aurora (3)"));
}

TEST_F(BoatImportServiceTest, ExtensionsOtherThanTheFourThatOpenBecomeBin)
{
    // The part after the last dot decides, in lower case: "Report.PDF" gives pdf, and "a.pdf.exe"
    // gives bin since exe comes last. No dot, an empty name and a dot at the end have no extension
    // and also give bin. "jpeg" is kept and not shortened to jpg.
    const struct {
        const char* name;
        const char* extension;
    } cases[] = {{"Report.PDF", "pdf"}, {"scan.JPEG", "jpeg"}, {"photo.jpg", "jpg"}, {"plan.png", "png"},
                 {"notes", "bin"},      {"", "bin"},           {"trailing.", "bin"}, {"run.bat", "bin"},
                 {"page.html", "bin"},  {"a.pdf.exe", "bin"}};
    for (const auto& c : cases)
        EXPECT_EQ(importedExtension(QString::fromUtf8(c.name)), QString::fromLatin1(c.extension)) << c.name;
}

TEST_F(BoatImportServiceTest, AnImportEndedBeforeItsFilesMovedLeavesThemToTheStartUpSweep)
{
    const JsonValue payload = JsonValue::parse(handWrittenPayload());
    // The uncommitted round goes first and must leave no trace, so the committed one starts from
    // the same state.
    for (const bool committed : {false, true}) {
        SCOPED_TRACE(committed ? "ended after the commit" : "ended before the commit");
        const test::TransferSnapshot before = test::snapshotTransferState(database(), documents);
        const QString staging = StagedAttachmentSweep::makeStagingFolder(documents, QStringLiteral("transfer"));
        // The 7 is the document's id in the payload, the link by which the writer finds the row
        // this file belongs to.
        const StagedAttachment staged{7, staging + QStringLiteral("/doc_7_bin"), QStringLiteral("crew.exe"),
                                      QStringLiteral("application/x-msdownload"), QStringLiteral("bin")};
        QFile file(staged.tempPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("MZ");
        // Closing writes out the buffered bytes before the writer handles the file by its path.
        file.close();

        std::vector<AttachmentPlacement> placements;
        {
            Transaction transaction(database());
            // Called directly and not through the service, so the test can stop between writing
            // the rows and moving the files. It fills placements with the staged and the final
            // path of each attachment.
            writeImportedBoat(database(), payload, {staged}, documents, placements);
            // Without the commit, the transaction ends with this block and its rows are rolled
            // back, as the snapshot at the end of the round confirms.
            if (committed)
                transaction.commit();
        }
        // What the process leaves when it ends here: the file staged under its final name only.
        ASSERT_EQ(placements.size(), 1u);
        EXPECT_TRUE(QFileInfo::exists(placements[0].stagedPath));
        // The staged file already has its final name, so the sweep can tell from the name alone
        // which stored path it belongs to.
        EXPECT_EQ(QFileInfo(placements[0].stagedPath).fileName(), QFileInfo(placements[0].finalPath).fileName());
        EXPECT_FALSE(QFileInfo::exists(placements[0].finalPath));

        // After a commit a row points at the final path, so the one file is moved there and
        // counted. After a rollback no row wants it: the count is 0 and the file goes away with
        // the staging folder.
        EXPECT_EQ(test::taskResult(StagedAttachmentSweep::sweep()), committed ? 1 : 0);
        EXPECT_EQ(QFileInfo::exists(placements[0].finalPath), committed);
        EXPECT_FALSE(QDir(documents + QStringLiteral("/.temp")).exists());
        if (!committed) {
            EXPECT_TRUE(test::snapshotTransferState(database(), documents) == before);
        }
    }
}

TEST_F(BoatImportServiceTest, AFileWrittenByTheEarlierWriterImportsWithItsRowsAndFiles)
{
    // Written before the payload was streamed, from a boat with a row in every table it carries.
    QFile stored(
        QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath(QStringLiteral("fixtures/transfer_rich.boatbackup")));
    // The path is built from this source file's own location, so the test does not depend on the
    // working directory but needs the source tree when it runs.
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const BoatImportResult result = import(stored.readAll(), QStringLiteral("ABCD-3467-EFGH-8899"));
    ASSERT_EQ(result.status, BoatImportStatus::success) << result.message.value_or(QString()).toStdString();
    EXPECT_EQ(result.boatName, QStringLiteral("Αύρα \"1\""));
    EXPECT_EQ(result.attachmentsImported, 2);
    // The whole list is compared, so the order of the tables counts as well as the numbers.
    const std::vector<std::pair<QString, qint64>> counts{
        {"boats", 1},           {"document_records", 3},   {"medical_items", 1},       {"service_records", 1},
        {"service_history", 1}, {"maintenance_tasks", 1},  {"maintenance_log", 1},     {"engine_hours", 1},
        {"fuel_records", 1},    {"boat_config", 1},        {"hydraulic_equipment", 2}, {"service_checklists", 1},
        {"inventory_items", 1}, {"inventory_movements", 1}};
    EXPECT_EQ(result.importedCounts, counts);

    const qint64 boat = *result.boatId;
    const Rows records = database().query(
        QStringLiteral("SELECT attachment_path, attachment_name FROM document_records WHERE boat_id = ? ORDER BY id"),
        {boat});
    ASSERT_EQ(records.size(), 3u);
    // The length 12 is given because the data holds a zero byte; without it the array would end
    // after the first three bytes.
    const QByteArray expected[] = {QByteArray(40000, 'p') + "%%EOF", QByteArray("\xff\xd8\xff\x00 scan \x01\x02", 12)};
    // Only the first two documents have files; the third must keep an empty path, which is checked
    // after the loop.
    for (int i = 0; i < 2; ++i) {
        QFile file(records[size_t(i)].value(QStringLiteral("attachment_path")).toText());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << i;
        EXPECT_EQ(file.readAll(), expected[i]);
    }
    EXPECT_TRUE(records[2].value(QStringLiteral("attachment_path")).isNull());
    // Of the two units one names the other as its power unit, so exactly one link must survive the
    // change of ids.
    EXPECT_EQ(
        database().scalar(
            QStringLiteral("SELECT count(*) FROM hydraulic_equipment WHERE boat_id = ? AND power_unit_id IS NOT NULL"),
            {boat}),
        SqlValue(1));
    EXPECT_FALSE(QDir(documents + QStringLiteral("/.temp")).exists());
}

TEST_F(BoatImportServiceTest, APayloadReadWholeOrWhileWrittenGivesTheSameBoat)
{
    const QByteArray sealed = handWrittenPayload();
    const QByteArray text = sealed.left(sealed.lastIndexOf(",\"checksum\":")) + "}";
    // Runs from the comma before the checksum to the closing brace, so it can be put after a text
    // whose own brace was removed.
    const QByteArray checksum = sealed.mid(sealed.lastIndexOf(",\"checksum\":"));
    // Spaces the compact form has not: the checksum still covers the compact text.
    QByteArray spaced = text;
    spaced.replace("\":", "\": ");
    spaced = spaced.left(spaced.size() - 1) + checksum;
    // The boat before the manifest: read whole, as the order this program writes is not kept.
    QByteArray reordered = text;
    const qsizetype boatStart = reordered.indexOf("\"boat\":");
    const qsizetype boatEnd = reordered.indexOf("\"documents\":");
    // The slice ends where "documents" begins and so includes the comma after the boat. Put in
    // behind the opening brace, it leaves valid JSON without further repair.
    const QByteArray boat = reordered.mid(boatStart, boatEnd - boatStart);
    reordered.remove(boatStart, boat.size());
    reordered.insert(1, boat);
    // The data as another writer may put it, streamed all the same: with an escape (read whole,
    // not in place), and given twice (the last one counts, as in a whole read).
    QByteArray escaped = text;
    escaped.replace("\"data\":\"TVqQAAMA", "\"data\":\"TVqQ\\u0041AMA");
    QByteArray twice = text;
    twice.replace("\"data\":\"TVqQ", "\"data\":\"!not base64!\",\"data\":\"TVqQ");
    // replace() does nothing if its pattern is missing. These checks keep a change to the payload
    // from turning both cases into copies of the plain one.
    ASSERT_NE(escaped, text);
    ASSERT_NE(twice, text);
    const struct {
        const char* name;
        QByteArray payload;
    } cases[] = {
        {"as the program seals it", sealed},
        {"with spaces", spaced},
        {"in another order", test::withTransferChecksum(reordered)},
        {"with an escape in its data", test::withTransferChecksum(escaped)},
        {"with its data given twice", test::withTransferChecksum(twice)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rounds share one database. The payload has no uuid, so the boats do not collide, and
        // the queries below use the id of the boat just imported.
        const BoatImportResult result = import(
            test::sealTransferWithOpenSsl(kImportPassword, kSalt, kNonce, c.payload));
        ASSERT_EQ(result.status, BoatImportStatus::success) << result.message.value_or(QString()).toStdString();
        EXPECT_EQ(result.attachmentsImported, 1);
        EXPECT_EQ(result.totalImported(), 3);
        // Thirteen entries for three rows: tables that got no rows are listed too, with a count of
        // 0.
        EXPECT_EQ(result.importedCounts.size(), 13u);
        const Row document = database()
                                 .query(QStringLiteral("SELECT * FROM document_records WHERE boat_id = ?"),
                                        {*result.boatId})
                                 .front();
        QFile attached(document.value(QStringLiteral("attachment_path")).toText());
        ASSERT_TRUE(attached.open(QIODevice::ReadOnly));
        EXPECT_EQ(attached.readAll(), QByteArray::fromBase64("TVqQAAMAAAAEAAAA"));
        EXPECT_TRUE(database()
                        .scalar(QStringLiteral("SELECT power_unit_id FROM hydraulic_equipment WHERE boat_id = ?"),
                                {*result.boatId})
                        .isNull());
        EXPECT_FALSE(QDir(documents + QStringLiteral("/.temp")).exists());
    }
}

} // namespace
