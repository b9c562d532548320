#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// "path:line" of every line matching the pattern in a source file under root/folder whose path
// does not start with home.
QStringList foundOutside(const QString& root, const QString& folder, const QString& home,
                         const QRegularExpression& pattern)
{
    const QDir base(root);
    QStringList found;
    QDirIterator files(base.filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = base.relativeFilePath(path);
        if (relative.startsWith(home))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            ADD_FAILURE() << "unreadable: " << relative.toStdString();
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (qsizetype line = 0; line < lines.size(); ++line) {
            if (pattern.match(lines[line]).hasMatch())
                found << relative + QLatin1Char(':') + QString::number(line + 1);
        }
    }
    found.sort();
    return found;
}

QStringList foundOutsideStore(const QString& root, const QRegularExpression& pattern)
{
    return foundOutside(root, QStringLiteral("app"), QStringLiteral("app/store/"), pattern);
}

// Statements that make, alter or drop a table, an index or a trigger: the schema in app/store is
// the only place a table takes shape.
const QRegularExpression& ddlStatement()
{
    static const QRegularExpression ddl(
        QStringLiteral("\\b(CREATE|ALTER|DROP)\\s+((TEMP|TEMPORARY|VIRTUAL|UNIQUE)\\s+)?(TABLE|INDEX|TRIGGER)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return ddl;
}

QStringList ddlOutsideStore(const QString& root)
{
    return foundOutsideStore(root, ddlStatement());
}

// The files of the server that make, alter or drop a table, an index or a trigger outside its
// numbered schema (cloud/server_schema.cpp).
QStringList serverFilesWithDdl(const QString& root)
{
    QStringList files;
    for (const QString& found :
         foundOutside(root, QStringLiteral("cloud"), QStringLiteral("cloud/server_schema."), ddlStatement())) {
        const QString file = found.section(QLatin1Char(':'), 0, 0);
        if (!files.contains(file))
            files << file;
    }
    return files;
}

void writeFixtureFile(const QTemporaryDir& folder, const QString& path, const QByteArray& text)
{
    ASSERT_TRUE(QDir(folder.path()).mkpath(QFileInfo(folder.filePath(path)).path()));
    QFile file(folder.filePath(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

// Each kind of statement is found, in either case and across folders; the store's own schema,
// the server's, and the words in other sense are not.
TEST(DdlOnlyInStoreTest, FindsEveryTableStatementOutsideTheStore)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        const char* path;
        const char* text;
    } files[] = {
        {"app/boats/boat_store.cpp",
         "db.query(\"SELECT 1\");\ndb.executeScript(\"CREATE TABLE IF NOT EXISTS x (a)\");\n"},
        {"app/charters/side.cpp", "// fine\n\n\"alter table bareboat_charter_details add column y\"\n"},
        {"app/backup/restore.h", "\"DROP TABLE t\"\n\"CREATE UNIQUE INDEX i ON t(a)\"\n"},
        {"app/store/schema_boat_tables.cpp", "\"CREATE TABLE boats (id)\"\n\"ALTER TABLE boats ADD COLUMN n\"\n"},
        {"app/ui/table_view.cpp", "// creates the table view; a table is altered by the model\n"},
        {"app/boats/notes.txt", "CREATE TABLE in a file that is no source\n"},
        {"app/crew/usage.cpp", "\"CREATE TRIGGER IF NOT EXISTS u AFTER INSERT ON t BEGIN SELECT 1; END\"\n"},
        {"cloud/server_schema.cpp", "\"CREATE TABLE IF NOT EXISTS notes (a)\"\n"},
        {"cloud/standins/notes_store.cpp",
         "\"CREATE TABLE IF NOT EXISTS notes (a)\"\n\"ALTER TABLE notes ADD COLUMN b\"\n"},
        {"cloud/functions/notes_functions.cpp", "// reads the notes table; the schema creates it\n"},
    };
    for (const auto& file : files)
        writeFixtureFile(folder, QString::fromLatin1(file.path), file.text);

    EXPECT_EQ(ddlOutsideStore(folder.path()),
              (QStringList{"app/backup/restore.h:1", "app/backup/restore.h:2", "app/boats/boat_store.cpp:2",
                           "app/charters/side.cpp:3", "app/crew/usage.cpp:1"}));
    EXPECT_EQ(serverFilesWithDdl(folder.path()), QStringList{QStringLiteral("cloud/standins/notes_store.cpp")});
}

TEST(DdlOnlyInStoreTest, NoTableTakesShapeOutsideTheStore)
{
    EXPECT_EQ(ddlOutsideStore(QStringLiteral(PELORIN_SOURCE_ROOT)), QStringList());
}

// The server's store opens with its numbered schema, so a table made elsewhere would be missing
// from folders that skip that code, and its upgrades from the numbering.
TEST(DdlOnlyInStoreTest, NoServerTableTakesShapeOutsideTheServerSchema)
{
    EXPECT_EQ(serverFilesWithDdl(QStringLiteral(PELORIN_SOURCE_ROOT)), QStringList());
}

// The gateway's connection is private to the store; its test hook stays in the tests.
TEST(DdlOnlyInStoreTest, NoAreaTakesTheGatewaysConnection)
{
    const QRegularExpression hook(QStringLiteral("\\bdatabaseForTesting\\("));
    EXPECT_EQ(foundOutsideStore(QStringLiteral(PELORIN_SOURCE_ROOT), hook), QStringList());
}
