/*
 * Exercises what happens to a file attached to a boat's document: its copy is named, stored in the
 * account's documents folder, previewed if it is a PDF, and deleted again with a backup. The tests
 * call static functions directly, without a screen, and wait for their tasks through
 * test::taskResult, which also brings a task's exception into the test. Source files lie in a
 * picked folder made for the test, copies in the folder of the signed-in account. The preview test
 * depends on which libraries this process has loaded already, so it may run itself again in a new
 * process.
 */
#include "app/account/account_storage.h"
#include "app/boats/document_attachments.h"
#include "app/account/current_user.h"
#include "app/core/errors.h"
#include "app/store/account_database.h"
#include "app/store/drive_backup_port.h"
#include "tests/app/boats/document_test_files.h"
#include "tests/app/store/store_test.h"
#include "tests/support/debug_capture.h"
#include "tests/support/qt_printers.h"
#include "tests/support/task_result.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>

using namespace pelorin;

namespace {

class DocumentAttachmentsTest : public test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        CurrentUser::instance().setSignedIn(QStringLiteral("uid-docs"), QStringLiteral("skipper@example.com"));
        // The dot in the folder name matters: for "picked.folder/scan" a search for the last dot
        // in the whole path would stop inside the folder's name.
        picked = QDir(filePath("picked.folder")).absolutePath();
        QDir().mkpath(picked);
    }
    void TearDown() override
    {
        // The port is one instance for the whole process, so a handler connected by a test is
        // taken off before the next test can meet it.
        DriveBackupPort::instance().disconnect();
        StoreTest::TearDown();
    }
    QString documentsFolder() { return test::taskResult(AccountStorage::current().documentsDirectory()); }

    QString picked;
};

// Whether a shared library of that name is mapped into this process.
bool attachmentsLibraryLoaded(const QByteArray& name)
{
    // Linux lists the files mapped into a process here, one path to a line. The slash ties the
    // match to the start of a file name and the end stays open, so "libQt6Pdf.so" finds
    // "/usr/lib/libQt6Pdf.so.6" but not "libQt6PdfWidgets.so.6". If the list cannot be opened the
    // answer is false.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/" + name);
}

// Set in the process that runs a case alone, so it checks instead of starting another.
constexpr const char* kAttachmentsFreshProcess = "PELORIN_ATTACHMENTS_FRESH_PROCESS";

struct AttachmentsRun {
    // Stays -1 when there is no usable result, so a caller that expects 0 fails and can print the
    // output.
    int exitCode = -1;
    QString output;
};

// The running case again, alone in a new process of this program.
AttachmentsRun runAttachmentsCaseAlone()
{
    // googletest has a current test only while one is running, so this must be called from a test
    // body.
    const testing::TestInfo& current = *testing::UnitTest::GetInstance()->current_test_info();
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With this mark the new process takes the checking branch even if it finds a library loaded
    // at its start. Without it, such a process would start another, and so on.
    environment.insert(QString::fromLatin1(kAttachmentsFreshProcess), QStringLiteral("1"));
    // One run, and the caller's report file stays the caller's.
    for (const char* caller : {"GTEST_OUTPUT", "GTEST_REPEAT"})
        environment.remove(QLatin1String(caller));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The filter is the full name, without wildcards, so it selects one case:
    // "DocumentAttachmentsTest.FirstPageOfAPdfRendersAtTwiceItsSize".
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=%1.%2")
                       .arg(QString::fromUtf8(current.test_suite_name()), QString::fromUtf8(current.name()))});
    // False after 60 seconds, and also when the process could not start. The second wait lets the
    // killed process end before its output is read and the QProcess is destroyed.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {-1, QStringLiteral("the new process did not finish: ") + QString::fromLocal8Bit(process.readAll())};
    }
    const QString output = QString::fromLocal8Bit(process.readAll());
    // A filter that matched nothing also ends with 0.
    if (!output.contains(QStringLiteral("[  PASSED  ] 1 test")))
        return {-1, output};
    // After a crash the exit code has no meaning, so a crash counts as -1 too.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, output};
}

} // namespace

TEST_F(DocumentAttachmentsTest, ExtensionComesFromTheFileNameOnly)
{
    EXPECT_EQ(DocumentAttachments::extensionOf("/home/a.b/scan"), QString());
    EXPECT_EQ(DocumentAttachments::extensionOf("/home/a/Scan.PDF"), QStringLiteral("pdf"));
    EXPECT_EQ(DocumentAttachments::extensionOf("photo.tar.jpeg"), QStringLiteral("jpeg"));
    for (const char* path : {"a.pdf", "a.JPG", "a.jpeg", "a.png"})
        EXPECT_TRUE(DocumentAttachments::opensWithDefaultApp(path)) << path;
    // "/x.pdf/run.sh" has ".pdf" in a folder name; what counts is the "sh" of the file itself.
    for (const char* path : {"a.exe", "a.desktop", "/x.pdf/run.sh", "noextension"})
        EXPECT_FALSE(DocumentAttachments::opensWithDefaultApp(path)) << path;
    EXPECT_EQ(DocumentAttachments::copyName(3, "insurance", 1700000000000, "pdf"),
              QStringLiteral("3_insurance_1700000000000.pdf"));
}

TEST_F(DocumentAttachmentsTest, CopiesKeepAllowedKindsAndReencodeOtherPictures)
{
    const QString pdf = picked + "/policy.pdf";
    test::writeTestPdf(pdf);
    const QString copy = test::taskResult(DocumentAttachments::storeCopy(pdf, "pdf", 3, "insurance"));
    EXPECT_EQ(QFileInfo(copy).absolutePath(), QFileInfo(documentsFolder()).absoluteFilePath());
    // The name is checked at both ends only, because the number between them is chosen during the
    // call and not known here.
    EXPECT_TRUE(QFileInfo(copy).fileName().startsWith("3_insurance_"));
    EXPECT_TRUE(copy.endsWith(".pdf"));
    QFile original(pdf), copied(copy);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), original.readAll());

    // A picture without an extension in a folder with a dot: before, the "extension" was
    // "folder/scan"; now it is re-encoded as a JPEG.
    const QString bare = picked + "/scan";
    // The content is a valid PNG. What makes this picture differ from photo.png below is the
    // missing extension: that one keeps its kind, this one becomes a JPEG.
    test::writeTestImage(bare, "PNG");
    const QString fromBare = test::taskResult(DocumentAttachments::storeCopy(bare, "image", 3, "tepai"));
    EXPECT_TRUE(fromBare.endsWith(".jpg"));
    // QImageReader looks at the content, so a PNG that was merely renamed to ".jpg" would fail
    // here.
    EXPECT_EQ(QImageReader(fromBare).format(), QByteArray("jpeg"));
    const QString bmp = picked + "/photo.bmp";
    test::writeTestImage(bmp, "BMP");
    EXPECT_TRUE(test::taskResult(DocumentAttachments::storeCopy(bmp, "image", 3, "tepai")).endsWith(".jpg"));
    const QString png = picked + "/photo.png";
    test::writeTestImage(png, "PNG");
    EXPECT_TRUE(test::taskResult(DocumentAttachments::storeCopy(png, "image", 3, "tepai")).endsWith(".png"));

    const QString script = picked + "/run.sh";
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    // The same refusal is expected whichever kind the caller claims, so the claimed kind cannot
    // let a script through.
    for (const char* kind : {"image", "pdf"}) {
        try {
            test::taskResult(DocumentAttachments::storeCopy(script, kind, 3, "tepai"));
            // Reached only if the copy was made, that is, if nothing was thrown.
            ADD_FAILURE() << kind;
        } catch (const AppError& error) {
            EXPECT_EQ(error.text(QStringLiteral("el")),
                      QString::fromUtf8("Μπορείς να επισυνάψεις μόνο αρχεία PDF ή εικόνες (JPG, PNG)."));
            EXPECT_EQ(error.text(QStringLiteral("en")),
                      QStringLiteral("Only PDF files or images (JPG, PNG) can be attached."));
        }
    }
    // The extension has to fit the kind asked for: this PNG was accepted as "image" above and is
    // refused as "pdf".
    EXPECT_THROW(test::taskResult(DocumentAttachments::storeCopy(png, "pdf", 3, "tepai")), AppError);
}

TEST_F(DocumentAttachmentsTest, FirstPageOfAPdfRendersAtTwiceItsSize)
{
    const QString pdf = picked + "/policy.pdf";
    test::writeTestPdf(pdf);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Qt's PDF and multimedia libraries come with the first preview, not with the program.
    // Another case of this process may have made a preview already; then the claim is checked
    // where it means something: this case again, alone in a new process.
    const QByteArrayList onDemand{"libQt6Pdf.so", "libQt6Multimedia.so"};
    const bool loadedBefore = std::any_of(onDemand.begin(), onDemand.end(), attachmentsLibraryLoaded);
    // In the new process the mark is set, so a library found there is a failure and not a reason
    // for another run. This process then still goes on to check the picture itself.
    if (loadedBefore && !qEnvironmentVariableIsSet(kAttachmentsFreshProcess)) {
        const AttachmentsRun fresh = runAttachmentsCaseAlone();
        EXPECT_EQ(fresh.exitCode, 0) << fresh.output.toStdString();
    } else {
        for (const QByteArray& library : onDemand)
            EXPECT_FALSE(attachmentsLibraryLoaded(library)) << library.toStdString();
    }
    const auto image = DocumentAttachments::pdfThumbnail(file.readAll());
    ASSERT_TRUE(image);
    // 595 by 842 becomes 1190 by 1684; two pixels either way are allowed for rounding.
    EXPECT_NEAR(image->width(), 595 * 2, 2);
    EXPECT_NEAR(image->height(), 842 * 2, 2);
    // Sample points are in doubled pixels: row 60 is 30 units below the top of the page, row 1600
    // is 800 units down, near the bottom.
    EXPECT_EQ(QColor(image->pixel(image->width() / 2, 60)).lightness(), 0); // the bar
    EXPECT_EQ(QColor(image->pixel(image->width() / 2, 1600)).lightness(), 255); // the page
    // The counterpart of the check before the preview: if a library name were misspelt, "not
    // loaded" would hold for the wrong reason, and this would fail.
    for (const QByteArray& library : onDemand)
        EXPECT_TRUE(attachmentsLibraryLoaded(library)) << library.toStdString();

    // The capture has to exist before the call whose message it is to catch.
    test::DebugCapture debug;
    EXPECT_FALSE(DocumentAttachments::pdfThumbnail("not a pdf"));
    EXPECT_TRUE(debug.contains("PDF thumbnail (mobile) error: the PDF could not be read"));
}

TEST_F(DocumentAttachmentsTest, AFailedBackupStillRemovesTheFileAndIsReported)
{
    const QString path = documentsFolder() + "/3_insurance_1.pdf";
    test::writeTestPdf(path);
    // The co_return is not reached, but its presence makes the lambda a coroutine. The exception
    // is then kept in the task and appears where the task is awaited, as with a backup that fails
    // while running.
    DriveBackupPort::instance().connect([](std::optional<QString>) -> QCoro::Task<QString> {
        throw StateError(QStringLiteral("Backup failed: offline"));
        co_return QString();
    });
    try {
        test::taskResult(DocumentAttachments::backUpAndDeleteFile(AccountDatabase::instance(), path));
        ADD_FAILURE() << "the backup failure was hidden";
    } catch (const AppError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Bad state: Backup failed: offline"));
    }
    // Checked after the exception was caught: the error is passed on, and the file is gone all the
    // same.
    EXPECT_FALSE(QFile::exists(path));
}
