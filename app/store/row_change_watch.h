#pragma once

#include <QHash>
#include <QString>
#include <set>
#include <utility>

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

    // Per table, the ids reported so far.
    const QHash<QString, std::set<qint64>>& rows() const { return m_rows; }
    // The same, moved out; the watch goes on from none.
    QHash<QString, std::set<qint64>> takeRows() { return std::exchange(m_rows, {}); }
    // Whether SQLite counted as many changed rows as it reported: false when a table was
    // emptied at once, and when a foreign key action or another change went by one count only.
    bool complete() const;

private:
    static void changed(void* watch, int operation, const char* database, const char* table, long long rowid);

    Database& m_db;
    long long m_changesBefore = 0;
    long long m_reported = 0;
    QHash<QString, std::set<qint64>> m_rows;
};

} // namespace pelorin
