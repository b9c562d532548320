#pragma once

#include <QByteArray>
#include <QString>
#include <set>
#include <utility>
#include <vector>

struct sqlite3;

namespace pelorin {

class Database;

// While it lives, the ids of the rows each INSERT, UPDATE and DELETE on the connection changed,
// per table, through SQLite's pre-update hook: rows a REPLACE removes, both ids of a row an
// UPDATE renumbers, and every row of a table a DELETE without WHERE empties are reported too.
// A row a statement was about to change and then did not may be reported as well. Only rows of
// virtual tables, and of a table dropped whole, go unreported. One watch per connection at a time.
class RowChangeWatch {
public:
    explicit RowChangeWatch(Database& db);
    ~RowChangeWatch();
    RowChangeWatch(const RowChangeWatch&) = delete;
    RowChangeWatch& operator=(const RowChangeWatch&) = delete;

    // One table's rows: its name and the ids reported so far.
    struct TableRows {
        QString table;
        std::set<qint64> ids;
    };
    // Per table in the order of its first change, the ids reported so far.
    const std::vector<TableRows>& rows() const { return m_rows; }
    // The same, moved out; the watch goes on from none.
    std::vector<TableRows> takeRows()
    {
        m_names.clear();
        return std::exchange(m_rows, {});
    }

private:
    static void changed(void* watch, sqlite3* db, int operation, const char* database, const char* table,
                        long long oldRowid, long long newRowid);
    void note(const char* table, long long rowid);

    Database& m_db;
    std::vector<TableRows> m_rows;
    // The names SQLite gave for m_rows' tables, as it gave them: a write touches few tables, so
    // a change finds its own by comparing them, without a text made or hashed per row.
    std::vector<QByteArray> m_names;
};

} // namespace pelorin
