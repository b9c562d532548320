#include "app/core/document_text.h"
#include "app/core/json_pull_reader.h"
#include "app/core/paths.h"
#include "tests/support/test_environment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

using namespace pelorin;

namespace {

constexpr qsizetype kMiB = 1024 * 1024;

// The file-backed pages this process has mapped now, in bytes.
qint64 mappedFileBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("RssFile:"))
            return line.mid(8).trimmed().split(' ').front().toLongLong() * 1024;
    return -1;
}

// The files of a folder this process holds open or mapped, named or not.
int heldFilesIn(const QString& path)
{
    int held = 0;
    const QString folder = QDir(path).canonicalPath();
    if (folder.isEmpty())
        return 0;
    for (const QFileInfo& descriptor : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System))
        held += descriptor.symLinkTarget().startsWith(folder) ? 1 : 0;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (maps.open(QIODevice::ReadOnly))
        held += int(maps.readAll().count(folder.toUtf8()));
    return held;
}

// A JSON list of 64 KiB strings, `mebibytes` long, written into a file.
DocumentText listInFile(int mebibytes)
{
    DocumentTextWriter writer;
    writer.append("[");
    const QByteArray item = '"' + QByteArray(64 * 1024 - 3, 'a') + "\",";
    for (int i = 0; i < mebibytes * 16; ++i)
        writer.append(item);
    writer.append("\"end\"]");
    return writer.finish();
}

} // namespace

class DocumentTextTest : public test::TestEnvironment { };

TEST_F(DocumentTextTest, WrittenPiecesReadBackInOrderFromAFileThatGoesWithTheLastCopy)
{
    QByteArray expected;
    std::optional<DocumentText> copy;
    {
        DocumentTextWriter writer;
        // Small pieces, one that fills the buffer past its edge, and one larger than the buffer.
        for (const QByteArray& piece :
             {QByteArray("{\"a\":"), QByteArray(kMiB - 3, 'x'), QByteArray(3 * kMiB, 'y'), QByteArray("}")}) {
            writer.append(piece);
            expected += piece;
        }
        EXPECT_EQ(writer.size(), expected.size());
        const DocumentText text = writer.finish();
        EXPECT_TRUE(text.inFile());
        EXPECT_EQ(text.toByteArray(), expected);
        EXPECT_GT(heldFilesIn(AppPaths::workingFiles()), 0);
        copy = text;
    }
    // A copy keeps the file.
    EXPECT_GT(heldFilesIn(AppPaths::workingFiles()), 0);
    EXPECT_EQ(copy->view(), QByteArrayView(expected));
    copy.reset();
    EXPECT_EQ(heldFilesIn(AppPaths::workingFiles()), 0);

    // Given up unfinished, and finished empty: no file stays open, and nothing is mapped.
    {
        DocumentTextWriter unfinished;
        unfinished.append("{");
    }
    DocumentTextWriter empty;
    const DocumentText nothing = empty.finish();
    EXPECT_FALSE(nothing.inFile());
    EXPECT_TRUE(nothing.isEmpty());
    EXPECT_EQ(heldFilesIn(AppPaths::workingFiles()), 0);
}

TEST_F(DocumentTextTest, TheFileStandsAmongTheWorkingFilesAndWhatAnEndedRunLeftGoesAfterADay)
{
    // Named files as a system that cannot keep a file unnamed leaves them when the program ends.
    const QString folder = AppPaths::ensureFolder(AppPaths::workingFiles());
    const auto leftover = [&folder](const QString& name, int hoursAgo) {
        QFile file(QDir(folder).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[");
        file.flush();
        EXPECT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600 * hoursAgo),
                                     QFileDevice::FileModificationTime));
        return file.fileName();
    };
    const QString old = leftover(QStringLiteral("pelorin-text-aaaaaa"), 25);
    const QString recent = leftover(QStringLiteral("pelorin-text-bbbbbb"), 23);
    const QString other = leftover(QStringLiteral("notes.txt"), 48);

    const DocumentText text = listInFile(1);
    EXPECT_GT(heldFilesIn(AppPaths::workingFiles()), 0);
    EXPECT_EQ(heldFilesIn(AppPaths::temp()), 0);
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_TRUE(QFile::exists(recent));
    EXPECT_TRUE(QFile::exists(other));
}

TEST_F(DocumentTextTest, ASearchFindsANeedleAcrossTheEdgeOfTheWindowsItReads)
{
    const QByteArray needle("--boundary--");
    // At the front, across the 4 MiB edge, at the very end, and nowhere.
    for (const qsizetype at : {qsizetype(0), 4 * kMiB - 5, 9 * kMiB - needle.size(), qsizetype(-1)}) {
        QByteArray bytes(9 * kMiB, 'z');
        if (at >= 0)
            bytes.replace(at, needle.size(), needle);
        DocumentTextWriter writer;
        writer.append(bytes);
        const DocumentText inFile = writer.finish();
        EXPECT_EQ(inFile.contains(needle), at >= 0) << at;
        EXPECT_EQ(DocumentText(bytes).contains(needle), at >= 0) << at;
    }
}

#if defined(Q_OS_LINUX)
TEST_F(DocumentTextTest, PagesAReaderHasPassedLeaveTheProcess)
{
    const DocumentText text = listInFile(48);
    const auto touchAll = [&text](bool tell) {
        volatile char sum = 0;
        for (qsizetype at = 0; at < text.size(); at += 4096) {
            sum = char(sum + text.view()[at]);
            if (tell && at % kMiB == 0)
                text.passed(at);
        }
        if (tell)
            text.passed(text.size());
        return sum;
    };
    const qint64 before = mappedFileBytes();
    touchAll(false);
    EXPECT_GT(mappedFileBytes() - before, 40 * kMiB);
    // Let go behind a reader that starts again from the front.
    touchAll(true);
    EXPECT_LT(mappedFileBytes() - before, 8 * kMiB);

    // The pull reader tells its text as it goes through a list.
    JsonPullReader reader(text);
    reader.enterArray();
    qsizetype items = 0;
    while (reader.nextItem()) {
        reader.skip();
        ++items;
    }
    reader.finish();
    EXPECT_EQ(items, 48 * 16 + 1);
    EXPECT_LT(mappedFileBytes() - before, 8 * kMiB);
}
#endif
