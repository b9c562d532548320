/*
 * Stores a user's private snapshots, CV PDFs and receipts in a drive, then looks at the drive
 * itself to see what was stored. The fixture signs one user in, and the uid it keeps goes into the
 * snapshot calls and the expected file content. Tests write through PrivateSnapshotFiles or
 * FeatureDriveFiles and read ids, versions, parents or bytes back through DriveApi, so a wrong
 * write cannot hide behind a matching wrong read. Refusals are compared by their message text, so
 * rewording a message breaks these tests. The naming rules are tested first, without a drive.
 */
#include "app/account/drive_feature_names.h"
#include "app/account/feature_drive_files.h"
#include "app/account/maritime_cv_version_conflict.h"
#include "app/account/private_snapshot_files.h"
#include "tests/app/backup/drive_backup_fixture.h"
#include "tests/support/task_result.h"

using namespace pelorin;
namespace names = pelorin::DriveFeatureNames;

namespace {

// 1024 × 1024 bytes, written out here so that a changed limit in the tested code shows up as a
// failure.
constexpr qsizetype kSnapshotLimit = 1048576;

// Gives the tests a signed-in owner and ways to look into the drive without going through the
// classes under test.
class FeatureDriveFilesTest : public test::DriveBackupFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because signing in on the next line relies on the fixture's
        // services.
        test::DriveBackupFixture::SetUp();
        uid = signIn(kOwner).user->uid;
    }

    // Data whose snapshot file {"schema":1,"uid":...,"data":...} is exactly `fileBytes` long.
    JsonValue dataForFileOfSize(qsizetype fileBytes) const
    {
        // Measures the same JSON with an empty pad, in UTF-8 bytes. Each added 'x' is one more
        // byte, so a frame of 60 bytes and a wish for 100 gives 40 of them. `fileBytes` must not
        // be smaller than the frame.
        const qsizetype frame = QByteArray(R"({"schema":1,"uid":")" + uid.toUtf8() + R"(","data":{"pad":""}})").size();
        JsonValue data = JsonValue::object();
        data.insert(QStringLiteral("pad"), QString(fileBytes - frame, QLatin1Char('x')));
        return data;
    }
    static JsonValue cv(const QString& name)
    {
        JsonValue data = JsonValue::object();
        data.insert(QStringLiteral("fullName"), name);
        return data;
    }
    // The snapshot file as the drive holds it, found by its owner property.
    DriveFile snapshotFile(const QString& fileName = names::kCvSnapshotFile)
    {
        // Asks the drive by name and leaves out trashed files, so a deleted snapshot does not
        // count as present.
        DriveListRequest request;
        request.query = QStringLiteral("name = %1 and trashed = false").arg(DriveApi::quoted(fileName));
        // Only the listed fields are requested; a test that needs another one, such as the file's
        // name, has to add it here.
        request.fields = QStringLiteral("files(id,version,parents,appProperties)");
        DriveApi api = drive();
        const std::vector<DriveFile> files = test::taskResult(api.listAll(request));
        // No match and several matches both give an empty DriveFile, so a save that wrongly made a
        // second file fails the id and version checks that follow.
        return files.size() == 1 ? files.front() : DriveFile{};
    }
    int driveFileRequests() const
    {
        // Meant for comparing two readings: when they are equal, no file request, upload or
        // otherwise, reached the server in between. The log must not be cleared between them.
        return int(server().requestLog().filter(QStringLiteral("/drive/v3/files")).size()
                   + server().requestLog().filter(QStringLiteral("/upload/drive/v3/files")).size());
    }
    // Climbs from the folder to the top by following the first parent, one request per level. The
    // folder without parents is the drive's root; its name is left out, so the path starts with
    // the app folder.
    QString folderPath(const QString& id)
    {
        QStringList path;
        QString current = id;
        while (true) {
            const DriveFile folder = test::taskResult(drive().get(current, QStringLiteral("id,name,parents")));
            if (folder.parents.isEmpty())
                break;
            path.prepend(folder.name);
            current = folder.parents.front();
        }
        return path.join(QLatin1Char('/'));
    }

    QString uid;
};

} // namespace

// Unsuitable characters in a PDF name are replaced one for one: the ten Greek letters give ten
// underscores, although they take twenty bytes in UTF-8. Outer spaces go, the case of the ending
// stays, and a name that is empty or does not end in .pdf becomes the default name.
TEST(DriveFeatureNames, NamesOfPdfsReceiptsAndTheirFolders)
{
    struct PdfCase {
        const char* upload;
        const char* stored;
    };
    for (const PdfCase& c : {PdfCase{"Scan 1.PDF", "Scan_1.PDF"}, PdfCase{"  cv.pdf ", "cv.pdf"},
                             PdfCase{"Βιογραφικό.pdf", "__________.pdf"}, PdfCase{"cv.docx", "Maritime_CV.pdf"},
                             PdfCase{"../../etc.pdf", ".._.._etc.pdf"}, PdfCase{"", "Maritime_CV.pdf"}})
        EXPECT_EQ(names::cvPdfName(QString::fromUtf8(c.upload)), QString::fromUtf8(c.stored)) << c.upload;

    // Slash and backslash both become a hyphen, so a boat name cannot pass for a path. Receipt
    // file names turn the same two characters into underscores instead.
    EXPECT_EQ(names::receiptBoatFolder(QStringLiteral(" Sea/Star\\II "), QStringLiteral("u-1")),
              QStringLiteral("Sea-Star-II (u-1)"));
    // The two-digit month comes first, which keeps the folders in calendar order when sorted by
    // name.
    EXPECT_EQ(names::receiptMonthFolder(QDate(2026, 3, 31)), QStringLiteral("03 - Μάρτιος"));
    EXPECT_EQ(names::receiptMonthFolder(QDate(2026, 12, 1)), QStringLiteral("12 - Δεκέμβριος"));
    EXPECT_EQ(names::receiptFileName(1765000000000000, QStringLiteral("a\\b/c.pdf")),
              QStringLiteral("1765000000000000_a_b_c.pdf"));
    // The owner property differs per file, so the key has to be picked from the file name; the
    // tests below look the uid up under these same keys.
    EXPECT_EQ(names::privateSnapshotOwnerKey(names::kListingDraftsFile), QStringLiteral("listingDraftsUid"));
    EXPECT_EQ(names::privateSnapshotOwnerKey(names::kCvSnapshotFile), QStringLiteral("maritimeCvUid"));
}

TEST_F(FeatureDriveFilesTest, SnapshotsSaveAgainstTheVersionTheCallerHolds)
{
    // Having no snapshot yet is a normal answer, an empty optional, and not an error.
    EXPECT_FALSE(test::taskResult(PrivateSnapshotFiles::readMaritimeCvData(std::nullopt, kOwner, uid)));
    // Without a version the caller says it knows of no file; that is accepted here because none
    // exists. The returned string is the version to pass with the next save.
    const QString v1 = test::taskResult(
        PrivateSnapshotFiles::saveMaritimeCvData(std::nullopt, cv(QStringLiteral("Ann")), kOwner, std::nullopt, uid));
    const DriveFile file = snapshotFile();
    EXPECT_EQ(file.version, v1);
    EXPECT_EQ(file.appProperties.value(QStringLiteral("maritimeCvUid")), uid);
    EXPECT_EQ(folderPath(file.parents.front()), DriveFolders::kAppFolderName + QStringLiteral("/Βιογραφικό"));
    // Compared byte for byte, so key order and the lack of spaces matter. The size calculation in
    // dataForFileOfSize rests on this very layout.
    EXPECT_EQ(driveContent(file.id), R"({"schema":1,"uid":")" + uid.toUtf8() + R"(","data":{"fullName":"Ann"}})");

    const QString v2 = test::taskResult(
        PrivateSnapshotFiles::saveMaritimeCvData(std::nullopt, cv(QStringLiteral("Ann B")), kOwner, v1, uid));
    EXPECT_NE(v2, v1);
    // The same id shows that the file was updated in place and not replaced by a new one.
    EXPECT_EQ(snapshotFile().id, file.id);
    const auto read = test::taskResult(PrivateSnapshotFiles::readMaritimeCvData(std::nullopt, kOwner, uid));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->version, v2);
    EXPECT_EQ(read->data.serialize(), cv(QStringLiteral("Ann B")).serialize());

    // A stale or missing version with equal data answers the drive's version and writes nothing.
    for (const std::optional<QString>& stale : {std::optional<QString>(v1), std::optional<QString>()}) {
        EXPECT_EQ(test::taskResult(PrivateSnapshotFiles::saveMaritimeCvData(std::nullopt, cv(QStringLiteral("Ann B")),
                                                                            kOwner, stale, uid)),
                  v2);
        // The answer alone would not prove that nothing was written, so the drive is asked for its
        // version again.
        EXPECT_EQ(snapshotFile().version, v2);
    }
    // Other data at a stale version is a conflict that names the drive's version.
    try {
        // The failure line below is reached only when the save goes through. An exception of
        // another type is not caught here and fails the test as well.
        test::taskResult(
            PrivateSnapshotFiles::saveMaritimeCvData(std::nullopt, cv(QStringLiteral("Other")), kOwner, v1, uid));
        ADD_FAILURE() << "no conflict";
    } catch (const MaritimeCvVersionConflict& conflict) {
        EXPECT_EQ(conflict.currentVersion, v2);
    }

    // The drafts are a file of their own.
    test::taskResult(PrivateSnapshotFiles::saveMaritimeCvData(std::nullopt, cv(QStringLiteral("draft")), kOwner,
                                                              std::nullopt, uid, true));
    // The last argument `true` selects the drafts file. Saving it without a version works although
    // the CV is already at v2, so each file is checked against its own version.
    EXPECT_EQ(snapshotFile(names::kListingDraftsFile).appProperties.value(QStringLiteral("listingDraftsUid")), uid);
    EXPECT_EQ(
        test::taskResult(PrivateSnapshotFiles::readMaritimeCvData(std::nullopt, kOwner, uid, true))->data.serialize(),
        cv(QStringLiteral("draft")).serialize());
}

TEST_F(FeatureDriveFilesTest, SnapshotsAreLimitedToOneMebibyteBothWays)
{
    // The limit is inclusive: a file of exactly 1048576 bytes is saved and read back, while
    // 1048577 bytes are refused.
    const QString version = test::taskResult(PrivateSnapshotFiles::saveMaritimeCvData(
        std::nullopt, dataForFileOfSize(kSnapshotLimit), kOwner, std::nullopt, uid));
    EXPECT_EQ(driveContent(snapshotFile().id).size(), kSnapshotLimit);
    EXPECT_TRUE(test::taskResult(PrivateSnapshotFiles::readMaritimeCvData(std::nullopt, kOwner, uid)));
    // The version passed is the current one, so size is the only reason left for the refusal.
    EXPECT_EQ(errorOf(PrivateSnapshotFiles::saveMaritimeCvData(std::nullopt, dataForFileOfSize(kSnapshotLimit + 1),
                                                               kOwner, version, uid)),
              QStringLiteral("Maritime CV backup is too large."));
    EXPECT_EQ(snapshotFile().version, version);

    // A larger file written by something else is refused on reading.
    const QByteArray tooLarge = R"({"schema":1,"uid":")" + uid.toUtf8() + R"(","data":{"pad":")"
        + QByteArray(kSnapshotLimit, 'x') + R"("}})";
    DriveApi api = drive();
    // Written through DriveApi directly, because saveMaritimeCvData would refuse this content.
    test::taskResult(api.updateContent(snapshotFile().id, names::kCvSnapshotFile,
                                       DriveContent{tooLarge, QStringLiteral("application/json")},
                                       QStringLiteral("id")));
    EXPECT_EQ(errorOf(PrivateSnapshotFiles::readMaritimeCvData(std::nullopt, kOwner, uid)),
              QStringLiteral("Maritime CV backup is too large."));
}

TEST_F(FeatureDriveFilesTest, SnapshotsOfAnotherUserOrDriveAreRefused)
{
    test::taskResult(
        PrivateSnapshotFiles::saveMaritimeCvData(std::nullopt, cv(QStringLiteral("Ann")), kOwner, std::nullopt, uid));
    // Another drive user than the given e-mail: refused before any file is touched.
    const int before = driveFileRequests();
    EXPECT_EQ(errorOf(PrivateSnapshotFiles::readMaritimeCvData(std::nullopt, QStringLiteral("bob@example.com"), uid)),
              QStringLiteral("Bad state: The Drive account does not match the signed-in user."));
    // An empty e-mail is a mismatch too; it does not mean that any account will do.
    EXPECT_EQ(errorOf(PrivateSnapshotFiles::saveMaritimeCvData(std::nullopt, cv(QStringLiteral("x")), QString(),
                                                               std::nullopt, uid)),
              QStringLiteral("Bad state: The Drive account does not match the signed-in user."));
    EXPECT_EQ(driveFileRequests(), before);
    // The e-mail is compared trimmed and in lower case.
    EXPECT_TRUE(test::taskResult(
        PrivateSnapshotFiles::readMaritimeCvData(std::nullopt, QStringLiteral(" ANN@example.com "), uid)));

    // A file whose content names another owner is not a valid snapshot.
    DriveApi api = drive();
    // Valid JSON with the expected schema, so only the uid inside the content can cause the
    // refusal.
    test::taskResult(
        api.updateContent(snapshotFile().id, names::kCvSnapshotFile,
                          DriveContent{R"({"schema":1,"uid":"other","data":{}})", QStringLiteral("application/json")},
                          QStringLiteral("id")));
    EXPECT_EQ(errorOf(PrivateSnapshotFiles::readMaritimeCvData(std::nullopt, kOwner, uid)),
              QStringLiteral("Invalid maritime CV backup."));
}

TEST_F(FeatureDriveFilesTest, CvPdfsAreCheckedUploadedDownloadedAndDeleted)
{
    const QString invalid = QStringLiteral("A valid PDF up to 5 MB is required.");
    // Four bytes are not enough: the hyphen belongs to the header that is looked for.
    EXPECT_EQ(errorOf(FeatureDriveFiles::uploadMaritimeCvPdf(std::nullopt, "%PDF", QStringLiteral("a.pdf"))), invalid);
    EXPECT_EQ(errorOf(FeatureDriveFiles::uploadMaritimeCvPdf(std::nullopt, "hello world", QStringLiteral("a.pdf"))),
              invalid);
    // 5 header bytes plus 5242876 make 5242881, one byte over 5 × 1024 × 1024. The header is
    // right, so only the size is wrong.
    EXPECT_EQ(errorOf(FeatureDriveFiles::uploadMaritimeCvPdf(std::nullopt, "%PDF-" + QByteArray(5242880 - 4, 'x'),
                                                             QStringLiteral("a.pdf"))),
              invalid);

    // 5 + 5242875 = 5242880 bytes, exactly the limit, which is still accepted.
    const QByteArray largest = "%PDF-" + QByteArray(5242880 - 5, 'x');
    const QString id = test::taskResult(
        FeatureDriveFiles::uploadMaritimeCvPdf(std::nullopt, largest, QStringLiteral("Scan 1.PDF")));
    const DriveFile stored = test::taskResult(drive().get(id, QStringLiteral("id,name,mimeType,parents")));
    EXPECT_EQ(stored.name, QStringLiteral("Scan_1.PDF"));
    EXPECT_EQ(stored.mimeType, QStringLiteral("application/pdf"));
    EXPECT_EQ(folderPath(stored.parents.front()), DriveFolders::kAppFolderName + QStringLiteral("/Βιογραφικό"));
    EXPECT_EQ(test::taskResult(FeatureDriveFiles::downloadMaritimeCvPdf(std::nullopt, id)), largest);

    // A JSON file is not a PDF; a trashed PDF is no longer available.
    const DriveFile json = createDriveFile(QStringLiteral("x.json"), "{}");
    EXPECT_EQ(errorOf(FeatureDriveFiles::downloadMaritimeCvPdf(std::nullopt, json.id)),
              QStringLiteral("Bad state: The saved file is not an available PDF."));

    test::taskResult(FeatureDriveFiles::deleteMaritimeCvPdf(std::nullopt, id));
    EXPECT_FALSE(errorOf(drive().get(id, QStringLiteral("id"))).isEmpty());
}

TEST_F(FeatureDriveFilesTest, ReceiptsGoIntoBoatYearAndMonthFolders)
{
    // Spaces alone count as no name.
    EXPECT_EQ(errorOf(FeatureDriveFiles::ensureReceiptFolders(std::nullopt, QStringLiteral("  "), QStringLiteral("u"),
                                                              QDate(2026, 3, 5))),
              QStringLiteral("A valid boat name and UUID are required."));
    // The id returned is that of the innermost folder, the month. The day plays no part in the
    // path, which is why 5 and 20 March lead to the same id below.
    const QString month = test::taskResult(FeatureDriveFiles::ensureReceiptFolders(
        std::nullopt, QStringLiteral("Sea/Star"), QStringLiteral("u-1"), QDate(2026, 3, 5)));
    EXPECT_EQ(folderPath(month),
              DriveFolders::kAppFolderName + QStringLiteral("/Εταιρικά Παραστατικά/Sea-Star (u-1)/2026/03 - Μάρτιος"));
    // Found again, not created twice.
    EXPECT_EQ(test::taskResult(FeatureDriveFiles::ensureReceiptFolders(std::nullopt, QStringLiteral("Sea/Star"),
                                                                       QStringLiteral("u-1"), QDate(2026, 3, 20))),
              month);

    EXPECT_EQ(errorOf(FeatureDriveFiles::uploadExpenseReceipt(std::nullopt, QStringLiteral("Sea/Star"),
                                                              QStringLiteral("u-1"), {}, QStringLiteral("r.pdf"),
                                                              QStringLiteral("application/pdf"), QDate(2026, 3, 5))),
              QStringLiteral("Receipt must be between 1 byte and 15 MB."));
    // One byte is within the size limits, so this call gets as far as the check of the type.
    EXPECT_EQ(errorOf(FeatureDriveFiles::uploadExpenseReceipt(std::nullopt, QStringLiteral("Sea/Star"),
                                                              QStringLiteral("u-1"), "x", QStringLiteral("r.gif"),
                                                              QStringLiteral("image/gif"), QDate(2026, 3, 5))),
              QStringLiteral("Only PDF, JPG and PNG receipts are supported."));
    const QString id = test::taskResult(FeatureDriveFiles::uploadExpenseReceipt(
        std::nullopt, QStringLiteral("Sea/Star"), QStringLiteral("u-1"), "%PDF-1", QStringLiteral("a\\b.pdf"),
        QStringLiteral("application/pdf"), QDate(2026, 3, 5)));
    const DriveFile receipt = test::taskResult(drive().get(id, QStringLiteral("id,name,parents")));
    // Only the ending is compared, because the name begins with a number that this test does not
    // know.
    EXPECT_TRUE(receipt.name.endsWith(QStringLiteral("_a_b.pdf"))) << receipt.name.toStdString();
    // The upload was given the boat and date, not the folder id, and still landed in the folder
    // made above.
    EXPECT_EQ(receipt.parents, QStringList{month});
    EXPECT_EQ(driveContent(id), "%PDF-1");
}
