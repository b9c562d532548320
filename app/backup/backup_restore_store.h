#pragma once

#include "app/core/row.h"
#include "app/store/statement.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <unordered_map>

namespace pelorin {

class Database;
class JsonValue;
struct BackupContent;

// The write half of a restore: runs inside the caller's transaction after the content passed
// its checks. Boats are matched by uuid and their per-boat rows replaced; finance and company
// records are added where missing; vehicles, owner companies and the side tables are replaced.
// Every column name that comes from the backup is checked against the table before it reaches
// SQL, and every value is bound.
class BackupRestoreStore {
public:
    BackupRestoreStore(Database& db, const BackupContent& content);

    void run();

private:
    void restoreBoats();
    void clearInventory();
    void clearPerBoatRows();
    void removeOrphanedTasks();
    void insertPerBoatRows();
    void insertInventory();
    void upsertMarineServices();
    void insertBoatFinances(const QString& table, const std::vector<JsonValue>& rows, bool charters);
    void insertCompanyRecords();
    void replaceVehicles();
    void replaceAdditionalTables();
    void removeDanglingSideRows();
    void insertWebAttachments();

    // The backup row as a database row: every value single, every column one of the table's.
    // FormatError names the table and column otherwise.
    Row checkedRow(const QString& table, const JsonValue& row);
    qint64 insertRow(const QString& table, const Row& row);
    // The insert of the row's columns into table, prepared once per column list.
    Statement& insertStatement(const QString& table, const Row& row);
    void updateRow(const QString& table, const Row& row, const QString& where, const std::vector<SqlValue>& keys);
    const QStringList& columnsOf(const QString& table);
    // The statement of sql, prepared once per restore (per schema change).
    Statement& prepared(const QString& sql);
    // Runs one statement prepared once per restore; returns the number of changed rows.
    int runPrepared(const QString& sql, const std::vector<SqlValue>& values);
    // Whether the one-parameter query sql gives a row.
    bool hasRow(const QString& sql, const SqlValue& key);
    std::optional<qint64> mappedBoat(const JsonValue& value) const;

    Database& m_db;
    const BackupContent& m_content;
    QHash<QString, QStringList> m_columns;
    std::unordered_map<QString, Statement> m_statements; // by SQL text
    struct PreparedInsert {
        QString table;
        QStringList columns;
        Statement statement;
    };
    std::deque<PreparedInsert> m_inserts; // stays where it is while more are added
    QHash<qint64, qint64> m_boatIds;   // backup boat id -> local id
    QList<qint64> m_restoredBoats;     // local ids, in backup order
    QSet<qint64> m_restoredBoatSet;
};

} // namespace pelorin
