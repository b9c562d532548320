#pragma once

#include <QByteArray>
#include <QString>
#include <initializer_list>

struct sqlite3;
struct sqlite3_stmt;

namespace pelorin::bench {

// Steps through every row of sql on db with the integers bound in order and reads each value,
// as a reader would; the sum of what it read keeps the work from being optimised away. Any
// failure ends the benchmark with the reason.
qint64 selectAndRead(sqlite3* db, const QByteArray& sql, std::initializer_list<qint64> values = {});
// The same with one text bound, as the program binds a table's name.
qint64 selectAndReadWithText(sqlite3* db, const QByteArray& sql, const QByteArray& text);

// A second connection to a database file through the SQLite C API alone: the baseline a path
// of the program is measured against. Any failure ends the benchmark with the reason.
class RawConnection {
public:
    explicit RawConnection(const QString& path);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    sqlite3* handle() const { return m_db; }
    void exec(const QByteArray& sql) const;
    sqlite3_stmt* prepare(const QByteArray& sql) const;
    // Steps through every row of sql with the integers bound in order and reads each value, as
    // a reader would; the sum of what it read keeps the work from being optimised away.
    qint64 select(const QByteArray& sql, std::initializer_list<qint64> values = {}) const;

private:
    sqlite3* m_db = nullptr;
};

} // namespace pelorin::bench
