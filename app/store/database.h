#pragma once

#include "app/core/row.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <vector>

struct sqlite3;

namespace pelorin {

class Statement;

// One open SQLite connection (RAII). It is also the executor that work joining an enclosing
// transaction takes explicitly. What execute, query, scalar and insert prepare stays prepared
// for the next run of the same text (schema work excepted), so a repeated write is not parsed
// again.
class Database {
public:
    // Opens (creating when missing) a database file; throws DatabaseError.
    static Database open(const QString& path);
    static Database openInMemory();

    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    sqlite3* handle() const { return m_db; }
    QString path() const { return m_path; }
    void close();

    // Runs one or more statements without parameters (schema work only).
    void executeScript(const QString& sql);
    // Runs one statement with bound values; returns the number of changed rows.
    int execute(const QString& sql, const std::vector<SqlValue>& values = {});
    Rows query(const QString& sql, const std::vector<SqlValue>& values = {});
    // The first column of the first row, NULL when there is none.
    SqlValue scalar(const QString& sql, const std::vector<SqlValue>& values = {});
    // Inserts a row's columns into a checked table; returns the new row id.
    qint64 insert(const QString& table, const Row& row, const QString& conflict = {});

    qint64 lastInsertRowId() const;
    int changes() const;
    bool inTransaction() const;

    int userVersion();
    void setUserVersion(int version);

    bool tableExists(const QString& table);
    // Column names in table order; empty when the table does not exist.
    QStringList tableColumns(const QString& table);
    // Throws ArgumentError unless the table exists (names that come from data are checked here).
    void requireTable(const QString& table);
    void requireColumn(const QString& table, const QString& column);

    static QString quoteIdentifier(const QString& name);

    // A further check of every statement the connection prepares. SQLite keeps one authorizer
    // per connection and the connection's own bookkeeping uses it, so rules join it here.
    class AccessRule {
    public:
        virtual ~AccessRule() = default;
        // Null to allow the action; else the error the statement's caller gets instead of
        // SQLite's "not authorized". The arguments are those of SQLite's authorizer (the action
        // code and its first two names, either of which may be null).
        virtual std::exception_ptr refusal(int action, const char* first, const char* second) = 0;
        // SQLite asks the rule only while it prepares a statement, so a kept statement runs
        // again only under the state it was prepared in. A rule whose answers depend on a
        // state of its own gives that state here.
        virtual int state() const { return 0; }
    };
    // Adds the rule, which the connection then owns; StateError when the connection has one.
    void setAccessRule(std::unique_ptr<AccessRule> rule);
    // Throws what made a call fail with code rc: the access rule's refusal when it denied the
    // statement, else DatabaseError with SQLite's message.
    [[noreturn]] void throwError(int rc);

    // What the connection keeps for SQLite's hooks: the table columns it knows, the access rule
    // and its last refusal, and the statements it keeps prepared (public only for those hooks).
    struct Hooks;

private:
    class KeptStatement;

    Database(sqlite3* db, QString path);
    static Database openWith(const QString& path, int flags);
    QString insertSql(const QString& table, const QStringList& columns, const QString& conflict);
    // The columns of a checked table as this connection last saw them.
    QStringList knownColumns(const QString& table, bool refresh);
    sqlite3* m_db = nullptr;
    QString m_path;
    std::unique_ptr<Hooks> m_hooks;
};

} // namespace pelorin
