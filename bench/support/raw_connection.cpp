/*
 * Reads and writes a database file directly through the SQLite C API. Both select functions
 * prepare a statement, bind its values and hand it to rawReadAll, which steps through the rows,
 * adds up what it reads and finalizes the statement. A failed open, prepare or exec prints
 * SQLite's message or a fixed one and aborts, so callers get no error to check.
 */
#include "bench/support/raw_connection.h"

#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace pelorin::bench {

namespace {

[[noreturn]] void rawConnectionAbort(const char* message)
{
    std::fprintf(stderr, "raw connection: %s\n", message);
    std::abort();
}

} // namespace

RawConnection::RawConnection(const QString& path)
{
    // Without the create flag, a missing file is an error instead of a new empty database.
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        rawConnectionAbort("cannot open the raw connection");
}

RawConnection::~RawConnection()
{
    // This form of close accepts statements from prepare that are not yet finalized; SQLite then
    // frees the connection after the last of them.
    sqlite3_close_v2(m_db);
}

void RawConnection::exec(const QByteArray& sql) const
{
    if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        rawConnectionAbort(sqlite3_errmsg(m_db));
}

// The caller owns the statement and must finalize it.
sqlite3_stmt* RawConnection::prepare(const QByteArray& sql) const
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        rawConnectionAbort(sqlite3_errmsg(m_db));
    return statement;
}

qint64 RawConnection::select(const QByteArray& sql, std::initializer_list<qint64> values) const
{
    return selectAndRead(m_db, sql, values);
}

namespace {

qint64 rawReadAll(sqlite3_stmt* statement);

} // namespace

qint64 selectAndRead(sqlite3* db, const QByteArray& sql, std::initializer_list<qint64> values)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        rawConnectionAbort(sqlite3_errmsg(db));
    // SQLite numbers parameters from 1, so the first value goes to the first placeholder.
    int index = 1;
    for (qint64 value : values)
        sqlite3_bind_int64(statement, index++, value);
    return rawReadAll(statement);
}

qint64 selectAndReadWithText(sqlite3* db, const QByteArray& sql, const QByteArray& text)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        rawConnectionAbort(sqlite3_errmsg(db));
    // SQLite keeps only the pointer. The caller's text outlives the statement, which is finalized
    // before this function returns.
    sqlite3_bind_text(statement, 1, text.constData(), int(text.size()), SQLITE_STATIC);
    return rawReadAll(statement);
}

namespace {

// Steps to the end reading every value, then finalizes. Each value is taken from the statement
// once and read from itself, as the program's rows read it.
qint64 rawReadAll(sqlite3_stmt* statement)
{
    qint64 seen = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const int columns = sqlite3_column_count(statement);
        for (int i = 0; i < columns; ++i) {
            sqlite3_value* value = sqlite3_column_value(statement, i);
            switch (sqlite3_value_type(value)) {
            case SQLITE_INTEGER:
                seen += sqlite3_value_int64(value);
                break;
            case SQLITE_FLOAT:
                seen += qint64(sqlite3_value_double(value));
                break;
            case SQLITE_TEXT:
                // Adding the first byte makes the text itself be read, not just its length: "Boat"
                // adds 4 + 66 = 70. An empty text adds 0, since its first byte is the terminator.
                seen += sqlite3_value_bytes(value) + *sqlite3_value_text(value);
                break;
            case SQLITE_BLOB:
                seen += sqlite3_value_bytes(value);
                break;
            default:
                break;
            }
        }
    }
    sqlite3_finalize(statement);
    return seen;
}

} // namespace

} // namespace pelorin::bench
