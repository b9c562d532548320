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
#include <vector>

namespace pelorin {

class Database;
class JsonValue;
struct BackupContent;
struct RestoreWebAttachment;

// The write half of a restore: runs inside the caller's transaction, after the content passed
// its checks or row by row as each row passes them. Boats are matched by uuid and their per-boat rows replaced; finance and company
// records are added where missing; vehicles, owner companies and the side tables are replaced.
// Every column name that comes from the backup is checked against the table before it reaches
// SQL, and every value is bound.
class BackupRestoreStore {
public:
    explicit BackupRestoreStore(Database& db);

    // Writes a whole content that passed its checks.
    void run(const BackupContent& content);

    // The same writes row by row, for a restore that writes as it reads. The boats come first;
    // a table is begun (the rows it replaces cleared) before its rows; finish comes last.
    void restoreBoats(const std::vector<JsonValue>& boats);
    void beginBoatTable(const QString& table);
    void insertBoatRow(const QString& table, const JsonValue& row);
    void clearInventory();
    void insertInventoryItem(const JsonValue& item);
    void insertInventoryMovement(const JsonValue& movement);
    void upsertMarineService(const JsonValue& service);
    // boat_charters or boat_finance_expenses; the local row of the same uuid wins.
    void insertBoatFinance(const QString& table, const JsonValue& row);
    void insertExpenseCategory(const JsonValue& category);
    void insertExpense(const JsonValue& expense);
    void insertPayment(const JsonValue& payment);
    void insertPaymentAudit(const JsonValue& audit);
    // Empties the vehicles and owner companies, which the backup then holds whole.
    void beginVehicles();
    void insertVehicleRow(const QString& table, const JsonValue& row);
    void beginAdditionalTables();
    void beginAdditionalTable(const QString& table);
    void insertAdditionalRow(const QString& table, const JsonValue& row);
    // Side rows left without their company, boat or charter go, once vehicles or the side
    // tables were replaced.
    void finish(bool sideTablesReplaced);

private:
    void removeOrphanedTasks();
    void removeDanglingSideRows();
    void insertWebAttachments(const std::vector<RestoreWebAttachment>& attachments);

    // The backup row as a database row, without its id when dropId: every value single, every
    // column one of the table's. FormatError names the table and column otherwise.
    Row checkedRow(const QString& table, const JsonValue& row, bool dropId = false);
    // The ids of the restored boats as a JSON list, for one statement over all of them.
    QString restoredBoatList() const;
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
    QHash<QString, QStringList> m_columns;
    std::unordered_map<QString, Statement> m_statements; // by SQL text
    struct PreparedInsert {
        QString table;
        QStringList columns;
        Statement statement;
    };
    std::deque<PreparedInsert> m_inserts; // stays where it is while more are added
    size_t m_lastInsert = 0;
    // A column list of a table's backup rows, checked once: the rows of one table nearly always
    // carry the same members, and each row then shares the names it is written with.
    struct CheckedColumns {
        QString table;
        bool dropId = false;
        std::vector<QString> backupNames;
        QStringList names;
        qsizetype droppedAt = -1; // the id's place among the backup's names
    };
    std::vector<CheckedColumns> m_checkedColumns;
    size_t m_lastChecked = 0;
    QHash<qint64, qint64> m_boatIds; // backup boat id -> local id
    QList<qint64> m_restoredBoats; // local ids, in backup order
    QSet<qint64> m_restoredBoatSet;
    QHash<qint64, qint64> m_itemIds; // backup inventory item id -> local id
    QSet<QString> m_marineServices; // uuids seen
    QSet<QString> m_charters; // uuids of the backup's charters
};

} // namespace pelorin
