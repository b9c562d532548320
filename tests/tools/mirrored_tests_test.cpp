/*
 * Checks that a test file stands in the folder that mirrors its source's area. The search compares
 * file names alone and reads no contents. One test tries it on a small made-up tree, the other
 * runs it on the project and expects an empty list.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// "test -> source" for every tests/app/<area>/<name>_test.cpp whose app/<other area>/<name>.cpp
// or .h exists while its own area has no such file: a test stands beside the file it tests.
QStringList testsAwayFromTheirFile(const QString& root)
{
    const QDir base(root);
    QStringList misplaced;
    QDirIterator tests(base.filePath(QStringLiteral("tests/app")), {QStringLiteral("*_test.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (tests.hasNext()) {
        const QFileInfo test(tests.next());
        const QString area = QDir(base.filePath(QStringLiteral("tests/app"))).relativeFilePath(test.path());
        // sizeof counts the closing null, so 10 - 1 = 9 characters go: report_layout_test.cpp
        // becomes report_layout.
        const QString name = test.fileName().chopped(int(sizeof("_test.cpp")) - 1);
        const auto inArea = [&](const QString& folder) {
            return QFileInfo::exists(base.filePath(QStringLiteral("app/%1/%2.cpp").arg(folder, name)))
                || QFileInfo::exists(base.filePath(QStringLiteral("app/%1/%2.h").arg(folder, name)));
        };
        // A file of that name in the test's own area settles it, even if another area has one too.
        if (inArea(area))
            continue;
        // Only the direct subfolders of app are tried as other areas. A name found in none of them
        // adds nothing, so a test may cover something other than one file.
        const QStringList areas
            = QDir(base.filePath(QStringLiteral("app"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& other : areas) {
            if (inArea(other))
                misplaced << base.relativeFilePath(test.filePath()) + QStringLiteral(" -> app/") + other;
        }
    }
    misplaced.sort();
    return misplaced;
}

// The files stay empty, since the search only asks whether they exist.
void writeMirrorFixture(const QDir& root, const QString& path)
{
    ASSERT_TRUE(root.mkpath(QFileInfo(root.filePath(path)).path()));
    QFile file(root.filePath(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// report_layout is missing from app/reports but found in app/print, so it is named; boat_rules has
// its file beside it, and fixture matches no source.
TEST(MirroredTestsTest, ATestInANeighboursFolderIsNamedWithItsFilesFolder)
{
    QTemporaryDir folder;
    const QDir root(folder.path());
    for (const char* path : {"app/print/report_layout.cpp", "app/boats/boat_rules.h", "app/boats/boat_rules.cpp",
                             "app/reports/reports.cpp", "tests/app/reports/report_layout_test.cpp",
                             "tests/app/boats/boat_rules_test.cpp", "tests/app/reports/fixture_test.cpp"})
        writeMirrorFixture(root, QString::fromLatin1(path));
    EXPECT_EQ(testsAwayFromTheirFile(folder.path()),
              QStringList{QStringLiteral("tests/app/reports/report_layout_test.cpp -> app/print")});
}

TEST(MirroredTestsTest, EveryTestNamedAfterAnApplicationFileStandsInThatFilesFolder)
{
    EXPECT_EQ(testsAwayFromTheirFile(QStringLiteral(PELORIN_SOURCE_ROOT)), QStringList{});
}

} // namespace
