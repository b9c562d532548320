#pragma once

#include <QByteArray>
#include <QString>
#include <set>
#include <utility>
#include <vector>

namespace pelorin {

class Database;

// While it lives, the ids of the rows each INSERT, UPDATE and DELETE on the connection changed,
// per table, through SQLite's update hook. The hook misses some changes: a DELETE without WHERE
// may empty a table at once, and rows a REPLACE removes or an UPDATE moves to another id go
// unreported. complete() catches the first kind; a caller that needs every row checks the
// counts of its tables for the others. One watch per connection at a time.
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
    // Whether SQLite counted as many changed rows as it reported: false when a table was
    // emptied at once, and when a foreign key action or another change went by one count only.
    bool complete() const;

private:
    static void changed(void* watch, int operation, const char* database, const char* table, long long rowid);

    Database& m_db;
    long long m_changesBefore = 0;
    long long m_reported = 0;
    std::vector<TableRows> m_rows;
    // The names SQLite gave for m_rows' tables, as it gave them: a write touches few tables, so
    // a change finds its own by comparing them, without a text made or hashed per row.
    std::vector<QByteArray> m_names;
};

} // namespace pelorin
