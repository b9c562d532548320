#pragma once

#include "app/core/row.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

struct sqlite3_stmt;

namespace pelorin {

class Database;

// One prepared statement: bind by index (1-based) or name (":name"), step, read, finalize.
class Statement {
public:
    Statement(Database& db, const QString& sql);
    Statement(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    Statement& bind(int index, const SqlValue& value);
    Statement& bind(const QString& name, const SqlValue& value);
    Statement& bindAll(const std::vector<SqlValue>& values);
    // bindAll without copying the texts: only for values that live until the statement is reset.
    void bindAllHeld(const std::vector<SqlValue>& values);

    // True when a row is ready; false when done. Throws DatabaseError on failure.
    bool step();
    // Steps to the end; returns the number of changed rows.
    int run();
    // Binds the row's values by position in its column order and runs once, starting afresh
    // (also after a run that threw) and ready for the next row afterwards.
    void runWithRow(const Row& values);
    void reset();
    void finalize();

    int columnCount() const;
    QString columnName(int index) const;
    SqlValue column(int index) const;
    qint64 columnInt(int index) const;
    double columnReal(int index) const;
    QString columnText(int index) const;
    bool columnIsNull(int index) const;
    // The bytes of a text column as stored, without decoding them; none for any other type.
    // Valid until the next step, reset or read of the same column.
    std::optional<QByteArrayView> columnUtf8(int index) const;
    Row row() const;

private:
    void check(int rc) const;
    // Binds without copying the text: only for a value that lives until the statement is reset.
    void bindHeld(int index, const SqlValue& value);
    void takeColumnNames() const;
    SqlValue columnInto(RowArena& arena, int index) const;
    Database* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    // The result's names, taken once per run and shared by every row read from it.
    mutable QStringList m_names;
    mutable bool m_namesDistinct = true;
    // Where this run's rows keep their values; a new run starts a new one.
    mutable std::shared_ptr<RowArena> m_arena;
};

} // namespace pelorin
