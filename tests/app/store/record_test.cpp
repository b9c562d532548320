/*
 * Gives store tests a signed-in account, a drive backup that only counts its runs, and sample
 * data. SetUp connects the counting callback, backupsAfterDebounce moves fake time and reads how
 * far the count grew, and TearDown disconnects it. addRow reads a table's own schema, so a test
 * names just the columns it cares about.
 */
#include "tests/app/store/record_test.h"

#include "app/account/web_auth_token_store.h"
#include "app/account/current_user.h"
#include "app/store/database.h"
#include "app/store/account_database.h"
#include "app/store/drive_backup_port.h"
#include "tests/support/task_result.h"

namespace pelorin::test {

void RecordTest::SetUp()
{
    StoreTest::SetUp();
    CurrentUser::instance().setSignedIn(QStringLiteral("uid-records"), QStringLiteral("skipper@example.com"));
    WebAuthTokenStore::instance().setEmail(QStringLiteral("skipper@example.com"));
    WebAuthTokenStore::instance().setAccessToken(QStringLiteral("token"));
    DriveBackupPort::instance().connect([this](std::optional<QString>) -> QCoro::Task<QString> {
        ++m_backups;
        co_return QStringLiteral("file");
    });
}

void RecordTest::TearDown()
{
    // The connected callback captures this fixture, so it must go before the fixture does.
    DriveBackupPort::instance().disconnect();
    WebAuthTokenStore::instance().clear();
    StoreTest::TearDown();
}

AccountDatabase& RecordTest::service()
{
    return AccountDatabase::instance();
}

Database& RecordTest::database()
{
    return *taskResult(AccountDatabase::instance().databaseForTesting());
}

int RecordTest::backupsAfterDebounce()
{
    time().advance(std::chrono::seconds(3));
    // The total is never reset here: with 3 runs counted and 2 already seen, the answer is 1.
    const int ran = m_backups - m_backupsSeen;
    m_backupsSeen = m_backups;
    return ran;
}

Boat sampleBoat(const QString& name, std::optional<qint64> id)
{
    // One fixed moment serves as both created and updated time, so the boat doesn't depend on the
    // clock.
    const IsoTimestamp at(QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53, 589)), 123);
    return Boat({.id = id,
                 .uuid = QStringLiteral("set-up-screen-uuid"),
                 .name = name,
                 .vesselType = QStringLiteral("Motor Yacht"),
                 .registrationNumber = QStringLiteral("Ν.Π. 7"),
                 .lengthOverallMeters = 11.4,
                 .maximumPersons = 8,
                 .registryActive = true,
                 .crewRequired = false,
                 .createdAt = at,
                 .updatedAt = at});
}

qint64 addRow(Database& db, const QString& table, const Row& overrides)
{
    // Shared by all calls and tables, so filled texts differ across rows: a column v may get v-1,
    // then v-2.
    static int counter = 0;
    Row row;
    for (const Row& column : db.query(QStringLiteral("PRAGMA table_info(%1)").arg(Database::quoteIdentifier(table)))) {
        const QString name = column.value(QStringLiteral("name")).toText();
        // Key columns report a pk above 0 and are left out, so SQLite can assign an INTEGER
        // PRIMARY KEY itself.
        const bool required = column.value(QStringLiteral("notnull")).toInt() == 1
            && column.value(QStringLiteral("dflt_value")).isNull() && column.value(QStringLiteral("pk")).toInt() == 0;
        if (!required || overrides.contains(name))
            continue;
        const QString type = column.value(QStringLiteral("type")).toText().toUpper();
        // Matches part of the declared type, so BIGINT counts too; a type with neither INT nor
        // REAL gets text.
        if (type.contains(QLatin1String("INT")))
            row.set(name, 1);
        else if (type.contains(QLatin1String("REAL")))
            row.set(name, 1.0);
        else
            row.set(name, QStringLiteral("%1-%2").arg(name).arg(++counter));
    }
    // Overrides may also set key, nullable or defaulted columns, which the loop above skips.
    for (const auto& [column, value] : overrides)
        row.set(column, value);
    return db.insert(table, row);
}

} // namespace pelorin::test
