/*
 * Wraps one SQLite prepared statement from compiling to finalizing. Values are bound, step or run
 * executes, and results are read as single values or as whole rows; SQLite error codes from
 * binding and stepping are thrown through the Database. Rows of one run share a list of names and
 * an arena, both set up on the first call of row and dropped by reset. After a step, reset has to
 * come before the next bind, because SQLite refuses to bind to a running statement. The Database
 * is held by plain pointer and has to outlive the statement.
 */
#include "app/store/statement.h"

#include "app/core/errors.h"
#include "app/store/database.h"

#include <sqlite3.h>

#include <algorithm>

namespace pelorin {

Statement::Statement(Database& db, const QString& sql) : m_db(&db)
{
    const QByteArray text = sql.toUtf8();
    // With no tail pointer asked for, SQLite compiles the first statement in the text and any SQL
    // after it is ignored.
    const int rc = sqlite3_prepare_v2(db.handle(), text.constData(), int(text.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        // A constructor that throws gets no destructor call, so the handle is released here.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        db.throwError(rc);
    }
}

// Nulls the other statement's handle, so that its destructor does not finalize the one taken over.
Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db), m_stmt(std::exchange(other.m_stmt, nullptr)), m_names(std::move(other.m_names)),
      m_namesDistinct(other.m_namesDistinct), m_arena(std::move(other.m_arena))
{
}

Statement::~Statement()
{
    finalize();
}

void Statement::finalize()
{
    // Clearing the pointer makes a second call harmless, so the destructor may follow an explicit
    // finalize.
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

void Statement::check(int rc) const
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        m_db->throwError(rc);
}

Statement& Statement::bind(int index, const SqlValue& value)
{
    int rc = SQLITE_OK;
    switch (value.kind()) {
    case SqlValue::Kind::Null:
        rc = sqlite3_bind_null(m_stmt, index);
        break;
    case SqlValue::Kind::Integer:
        rc = sqlite3_bind_int64(m_stmt, index, value.toInt());
        break;
    case SqlValue::Kind::Real:
        rc = sqlite3_bind_double(m_stmt, index, value.toReal());
        break;
    case SqlValue::Kind::Text: {
        if (const std::optional<QByteArrayView> held = value.utf8IfHeld()) {
            // SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns, so neither the
            // value nor the local buffers in the cases below need to outlive it.
            rc = sqlite3_bind_text(m_stmt, index, held->data(), int(held->size()), SQLITE_TRANSIENT);
            break;
        }
        const QByteArray text = value.toText().toUtf8();
        rc = sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    case SqlValue::Kind::Blob: {
        const QByteArray blob = value.toBlob();
        rc = sqlite3_bind_blob(m_stmt, index, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    check(rc);
    return *this;
}

Statement& Statement::bind(const QString& name, const SqlValue& value)
{
    // SQLite compares the whole name, including its prefix, and returns 0 if the statement has no
    // such parameter.
    const int index = sqlite3_bind_parameter_index(m_stmt, name.toUtf8().constData());
    if (index == 0)
        throw ArgumentError(QStringLiteral("Unknown parameter: ") + name);
    return bind(index, value);
}

namespace {

void requireValueCount(sqlite3_stmt* statement, const std::vector<SqlValue>& values)
{
    // Too short a list would otherwise go unnoticed, because SQLite treats unbound parameters as
    // null. A named parameter used twice in the SQL counts once.
    if (int(values.size()) != sqlite3_bind_parameter_count(statement))
        throw ArgumentError(QStringLiteral("Expected %1 values, got %2")
                                .arg(sqlite3_bind_parameter_count(statement))
                                .arg(values.size()));
}

} // namespace

Statement& Statement::bindAll(const std::vector<SqlValue>& values)
{
    requireValueCount(m_stmt, values);
    for (size_t i = 0; i < values.size(); ++i)
        bind(int(i) + 1, values[i]);
    return *this;
}

void Statement::bindAllHeld(const std::vector<SqlValue>& values)
{
    requireValueCount(m_stmt, values);
    for (size_t i = 0; i < values.size(); ++i)
        bindHeld(int(i) + 1, values[i]);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    check(rc);
    return rc == SQLITE_ROW;
}

int Statement::run()
{
    while (step()) { }
    // SQLite counts the latest completed INSERT, UPDATE or DELETE on the connection. After a
    // statement of another kind, such as a SELECT, this is still the count of an earlier one.
    return sqlite3_changes(m_db->handle());
}

void Statement::runWithRow(const Row& values)
{
    reset();
    int index = 0;
    // Column names play no part, so the SQL's parameters have to follow the row's column order.
    // There is no count check as in bindAll: a surplus value throws on binding, and a parameter
    // left over runs as null.
    for (const auto& column : values)
        bindHeld(++index, column.second);
    run();
    // Drops the pointers into the row's texts before the caller gets to change or destroy the row.
    reset();
}

void Statement::bindHeld(int index, const SqlValue& value)
{
    // Numbers and nulls have no buffer to share, and blobs are copied as in bind.
    if (!value.isText()) {
        bind(index, value);
        return;
    }
    // The row outlives the run and the reset that unbinds it, so SQLite reads its text in place.
    int rc = SQLITE_OK;
    if (const std::optional<QByteArrayView> held = value.utf8IfHeld()) {
        rc = sqlite3_bind_text(m_stmt, index, held->data(), int(held->size()), SQLITE_STATIC);
    } else {
        // A text not held as UTF-8 is a QString the value holds, which toText shares.
        const QString text = value.toText();
        // constData, unlike utf16, never copies the text into this local string.
        rc = sqlite3_bind_text16(m_stmt, index, text.constData(), int(text.size() * 2), SQLITE_STATIC);
    }
    check(rc);
}

void Statement::reset()
{
    // A run after a schema change may be prepared again with other columns.
    m_names.clear();
    // Gives up this statement's share only; rows are handed the same shared pointer. The next run
    // must not add to an arena built for the old names.
    m_arena.reset();
    // The return code is ignored because it repeats the error of the last step, which check has
    // already thrown.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int index) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, index));
}

// Each read takes the value under the connection's lock once, then reads the value itself: a
// connection is used on one thread only, so the value needs no lock of its own.

std::optional<QByteArrayView> Statement::columnUtf8(int index) const
{
    sqlite3_value* value = sqlite3_column_value(m_stmt, index);
    if (sqlite3_value_type(value) != SQLITE_TEXT)
        return std::nullopt;
    // The text has to be fetched before its byte count, since fetching may convert the value to
    // UTF-8 and change its length.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return QByteArrayView(text, sqlite3_value_bytes(value));
}

namespace {

// The one place a column becomes a value; callers differ only in where a text's characters live.
template <typename MakeText> SqlValue readColumn(sqlite3_stmt* stmt, int index, MakeText makeText)
{
    sqlite3_value* value = sqlite3_column_value(stmt, index);
    // The type is read before any getter, because a getter may convert the value and make its type
    // unreliable.
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return SqlValue(qint64(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return SqlValue(sqlite3_value_double(value));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return makeText(QByteArrayView(text, sqlite3_value_bytes(value)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_value_blob(value));
        // Copies the bytes, since the memory belongs to SQLite and is valid only briefly.
        return SqlValue(QByteArray(data, sqlite3_value_bytes(value)));
    }
    default:
        return SqlValue();
    }
}

} // namespace

SqlValue Statement::column(int index) const
{
    return readColumn(m_stmt, index, [](QByteArrayView utf8) { return SqlValue::fromUtf8(utf8); });
}

SqlValue Statement::columnInto(RowArena& arena, int index) const
{
    return readColumn(m_stmt, index, [&arena](QByteArrayView utf8) { return arena.text(utf8); });
}

qint64 Statement::columnInt(int index) const
{
    return column(index).toInt();
}
double Statement::columnReal(int index) const
{
    return column(index).toReal();
}
QString Statement::columnText(int index) const
{
    return column(index).toText();
}
bool Statement::columnIsNull(int index) const
{
    return sqlite3_value_type(sqlite3_column_value(m_stmt, index)) == SQLITE_NULL;
}

void Statement::takeColumnNames() const
{
    const int count = columnCount();
    m_names.clear();
    m_names.reserve(count);
    for (int i = 0; i < count; ++i)
        m_names << columnName(i);
    m_namesDistinct = true;
    m_arena.reset();
    // Searches the names before the current one; if none is equal, find returns the current
    // position. For id, name, id the third search stops at position 0 instead of 2, so the names
    // are not distinct.
    for (auto name = m_names.cbegin(); name != m_names.cend() && m_namesDistinct; ++name)
        m_namesDistinct = std::find(m_names.cbegin(), name, *name) == name;
}

Row Statement::row() const
{
    const int count = columnCount();
    // The list is empty after a reset, so the first row of a run fetches the names and later rows
    // reuse them.
    if (m_names.size() != count)
        takeColumnNames();
    // Repeated names cannot use the arena's shared list of names, so such a row is built value by
    // value. The columns id, name, id give two entries, with id from the third column.
    if (!m_namesDistinct) {
        // With a repeated name the last value wins, as Row::set keeps it.
        Row out;
        for (int i = 0; i < count; ++i)
            out.set(m_names[i], column(i));
        return out;
    }
    if (!m_arena)
        m_arena = std::make_shared<RowArena>(m_names);
    RowArena& arena = *m_arena;
    const SqlValue* values = arena.appendRow([this, &arena](int i) { return columnInto(arena, i); });
    // The values lie in the arena, so the row gets the shared pointer along with their address.
    return Row(m_arena, values);
}

} // namespace pelorin
