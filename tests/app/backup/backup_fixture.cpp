/*
 * Loads versioned JSON backups from disk and gives tests ways to check what a restore did to a
 * database. The parsed document goes through BackupContent::fromDocument to become the content
 * that restoreOutcome hands to BackupRestore. A test can take databaseSnapshot before and after a
 * refused restore and compare the two strings, or use countRows for a narrower check.
 */
#include "tests/app/backup/backup_fixture.h"

#include "app/backup/backup_restore.h"
#include "app/core/errors.h"
#include "app/store/database.h"
#include "app/store/account_database.h"
#include "tests/support/task_result.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace pelorin::test {

JsonValue backupFixture(int version)
{
    // The folder comes from the path this source was compiled under, so the JSON is read from the
    // source tree; version 7 gives fixtures/backup_v7.json.
    const QString path = QFileInfo(QString::fromUtf8(__FILE__))
                             .dir()
                             .filePath(QStringLiteral("fixtures/backup_v%1.json").arg(version));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing backup fixture");
    return JsonValue::parse(file.readAll());
}

BackupContent fixtureContent(int version)
{
    return BackupContent::fromDocument(backupFixture(version));
}

QString databaseSnapshot(Database& db)
{
    QString out;
    // Sorting by name gives tables a fixed order, and the CREATE statement is included, so a
    // schema change alters the snapshot too.
    for (const Row& table : db.query(QStringLiteral(
             "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"))) {
        const QString name = table.value(QStringLiteral("name")).toText();
        out += name + QLatin1Char('|') + table.value(QStringLiteral("sql")).toText() + QLatin1Char('\n');
        for (const Row& row : db.query(QStringLiteral("SELECT * FROM %1").arg(Database::quoteIdentifier(name)))) {
            // The kind number keeps values with equal text apart, such as the integer 1 and the
            // text "1". Blobs are written as hex so that every byte counts in the comparison.
            for (const auto& [column, value] : row)
                out += column + QLatin1Char('=') + QString::number(int(value.kind())) + QLatin1Char(':')
                    + (value.isBlob() ? QString::fromLatin1(value.toBlob().toHex()) : value.toText())
                    + QLatin1Char(';');
            out += QLatin1Char('\n');
        }
    }
    return out;
}

QString restoreOutcome(BackupContent content)
{
    try {
        // Only AppError becomes text; any other exception leaves this function and fails the
        // calling test.
        taskResult(BackupRestore::restoreBackup(AccountDatabase::instance(), std::move(content)));
    } catch (const AppError& error) {
        return error.text();
    }
    return {};
}

qint64 countRows(Database& db, const QString& table, const QString& where)
{
    // The table name is quoted, but the condition is pasted in as raw SQL, so it must be a
    // complete expression without the WHERE keyword.
    return db
        .scalar(
            QStringLiteral("SELECT COUNT(*) FROM %1%2")
                .arg(Database::quoteIdentifier(table), where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
        .toInt();
}

} // namespace pelorin::test
