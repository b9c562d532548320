/*
 * Checks the clean-up of attachment files that were staged under .temp in the documents folder and
 * not yet moved into place. The sweep gets the file names that records refer to: a staged file
 * with such a name is moved into the documents folder unless one is already there, and the others
 * are deleted. The second test covers making and removing the staging folders themselves, where
 * .temp has to outlive every folder but the last.
 */
#include "app/backup/staged_attachment_sweep.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// Makes the parent folders first, as opening a QFile for writing does not create them. A failed
// ASSERT leaves only this helper, not the test that called it.
void writeSweepFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, which then differs from the contents the tests
// expect.
QByteArray readSweepFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(StagedAttachmentSweepTest, FinishesTheMovesRecordsNameAndRemovesEveryOtherStagedFile)
{
    QTemporaryDir root;
    const QDir documents(root.path());
    const struct {
        const char* staged; // under .temp
        bool named; // a record names the file
        const char* inPlace; // already in the documents folder
        const char* expected; // in the documents folder afterwards; empty: not there
    } cases[] = {
        {"restore_1/restored_1_0.pdf", true, nullptr, "staged restored_1_0.pdf"},
        {"transfer_2/7_crew_5.jpg", true, nullptr, "staged 7_crew_5.jpg"},
        {"transfer_2/doc_3_pdf", false, nullptr, nullptr},
        {"restore_1/restored_1_1.jpg", true, "kept", "kept"},
        {"stray.bin", false, nullptr, nullptr},
    };
    QSet<QString> named;
    for (const auto& c : cases) {
        const QString name = QFileInfo(QString::fromLatin1(c.staged)).fileName();
        // The contents carry the file's name, so a moved file can be told from one that was
        // already in place, which holds "kept".
        writeSweepFile(documents.filePath(QStringLiteral(".temp/") + QLatin1String(c.staged)),
                       "staged " + name.toLatin1());
        if (c.named)
            named.insert(name);
        if (c.inPlace)
            writeSweepFile(documents.filePath(name), c.inPlace);
    }

    // Counts the moves: restored_1_0.pdf and 7_crew_5.jpg. The named restored_1_1.jpg is not among
    // them, because the copy in the documents folder wins and the staged one is dropped.
    EXPECT_EQ(StagedAttachmentSweep::sweepFolder(documents.path(), named), 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.staged);
        const QString inPlace = documents.filePath(QFileInfo(QString::fromLatin1(c.staged)).fileName());
        EXPECT_EQ(QFileInfo::exists(inPlace), c.expected != nullptr);
        if (c.expected) {
            EXPECT_EQ(readSweepFile(inPlace), QByteArray(c.expected));
        }
    }
    // The stray file directly under .temp and the emptied subfolders must be gone too, or the
    // folder would still exist.
    EXPECT_FALSE(QFileInfo::exists(documents.filePath(QStringLiteral(".temp"))));
    // Nothing staged: nothing to do, and no folder made.
    EXPECT_EQ(StagedAttachmentSweep::sweepFolder(documents.path(), named), 0);
    EXPECT_FALSE(QFileInfo::exists(documents.filePath(QStringLiteral(".temp"))));
}

TEST(StagedAttachmentSweepTest, AStagingFolderIsRemovedWithTheTempFolderWhenItWasTheLast)
{
    QTemporaryDir root;
    const QString first = StagedAttachmentSweep::makeStagingFolder(root.path(), QStringLiteral("restore"));
    const QString second = StagedAttachmentSweep::makeStagingFolder(root.path(), QStringLiteral("transfer"));
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith(QLatin1String("restore_")));
    EXPECT_NE(first, second);
    // With a file inside, the folder can go only if its contents are removed along with it.
    writeSweepFile(first + QStringLiteral("/a.pdf"), "a");
    StagedAttachmentSweep::removeStagingFolder(first);
    EXPECT_FALSE(QFileInfo::exists(first));
    // The other staging folder may still be in use, so removing the first must leave it, and .temp
    // with it, alone.
    EXPECT_TRUE(QFileInfo::exists(second));
    StagedAttachmentSweep::removeStagingFolder(second);
    EXPECT_FALSE(QFileInfo::exists(root.path() + QStringLiteral("/.temp")));
}

} // namespace
