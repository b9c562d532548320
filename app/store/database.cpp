#include "app/store/database.h"

#include "app/core/errors.h"
#include "app/store/statement.h"

#include <QHash>
#include <cstring>
#include <optional>
#include <sqlite3.h>
#include <unordered_map>

namespace pelorin {

namespace {

// Statements kept prepared per connection; past this many the least recently run goes.
constexpr size_t kKeptStatementLimit = 64;

} // namespace

struct Database::Hooks {
    struct Kept {
        std::unique_ptr<Statement> statement;
        // The access rule's state the statement was prepared under.
        int ruleState = 0;
        quint64 lastRun = 0;
        bool running = false;
    };

    // Table columns by table name, dropped whenever this connection prepares a statement that
    // changes a table or rolls back, so inserts check their columns without asking the schema.
    QHash<QString, QStringList> columns;
    std::unique_ptr<AccessRule> rule;
    // The first refusal of the statement being prepared, until its caller throws it.
    std::exception_ptr refusal;
    // Set while a statement is prepared that does more than read or write rows or begin or end
    // a transaction. Such a statement is never kept: the bookkeeping above sees it only then.
    bool preparedMore = false;
    // Prepared statements by SQL text, for execute, query, scalar and insert. SQLite prepares
    // one again itself when the schema has changed since.
    std::unordered_map<QString, Kept> kept;
    quint64 runs = 0;
};

// One run of the statement kept for an SQL text, reset for the next run when this ends; a
// fresh statement while the kept one runs (the same text nested) or may not be kept.
class Database::KeptStatement {
public:
    KeptStatement(Database& db, const QString& sql);
    ~KeptStatement();
    KeptStatement(const KeptStatement&) = delete;
    KeptStatement& operator=(const KeptStatement&) = delete;

    Statement* operator->() const { return m_statement; }

private:
    std::optional<Statement> m_own;
    Hooks::Kept* m_entry = nullptr;
    Statement* m_statement = nullptr;
};

namespace {

bool keepsStatementOf(int action)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
    case SQLITE_TRANSACTION:
        return true;
    default:
        return false;
    }
}

void dropLeastRecentlyRun(std::unordered_map<QString, Database::Hooks::Kept>& kept)
{
    auto oldest = kept.end();
    for (auto entry = kept.begin(); entry != kept.end(); ++entry) {
        if (!entry->second.running && (oldest == kept.end() || entry->second.lastRun < oldest->second.lastRun))
            oldest = entry;
    }
    if (oldest != kept.end())
        kept.erase(oldest);
}

void dropColumnsOnSchemaChange(Database::Hooks& hooks, int action, const char* what)
{
    switch (action) {
    case SQLITE_SAVEPOINT:
        // Rolling back to a savepoint may undo a table change; a whole rollback is hooked.
        if (what && std::strcmp(what, "ROLLBACK") == 0)
            hooks.columns.clear();
        break;
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_VTABLE:
    case SQLITE_ALTER_TABLE:
        hooks.columns.clear();
        break;
    default:
        break;
    }
}

// The connection's one authorizer: its own bookkeeping first, then the access rule.
int authorizeOnConnection(void* data, int action, const char* first, const char* second, const char*, const char*)
{
    auto& hooks = *static_cast<Database::Hooks*>(data);
    dropColumnsOnSchemaChange(hooks, action, first);
    if (!keepsStatementOf(action))
        hooks.preparedMore = true;
    if (!hooks.rule)
        return SQLITE_OK;
    std::exception_ptr refusal;
    // Nothing may unwind through SQLite: a rule that throws refuses with its error.
    try {
        refusal = hooks.rule->refusal(action, first, second);
    } catch (...) {
        refusal = std::current_exception();
    }
    if (!refusal)
        return SQLITE_OK;
    if (!hooks.refusal)
        hooks.refusal = std::move(refusal);
    return SQLITE_DENY;
}

void dropColumnsOnRollback(void* data)
{
    static_cast<Database::Hooks*>(data)->columns.clear();
}

} // namespace

Database::KeptStatement::KeptStatement(Database& db, const QString& sql)
{
    Hooks& hooks = *db.m_hooks;
    const int ruleState = hooks.rule ? hooks.rule->state() : 0;
    auto found = hooks.kept.find(sql);
    const bool free = found == hooks.kept.end() || !found->second.running;
    if (free && found != hooks.kept.end() && found->second.ruleState == ruleState) {
        m_entry = &found->second;
    } else {
        hooks.preparedMore = false;
        m_own.emplace(db, sql);
        if (free && !hooks.preparedMore) {
            if (found == hooks.kept.end()) {
                if (hooks.kept.size() >= kKeptStatementLimit)
                    dropLeastRecentlyRun(hooks.kept);
                found = hooks.kept.emplace(sql, Hooks::Kept()).first;
            }
            found->second.statement = std::make_unique<Statement>(std::move(*m_own));
            found->second.ruleState = ruleState;
            m_own.reset();
            m_entry = &found->second;
        }
    }
    if (m_entry) {
        m_entry->running = true;
        m_entry->lastRun = ++hooks.runs;
        m_statement = m_entry->statement.get();
    } else {
        m_statement = &*m_own;
    }
}

Database::KeptStatement::~KeptStatement()
{
    m_statement->reset();
    if (m_entry)
        m_entry->running = false;
}

Database::Database(sqlite3* db, QString path) : m_db(db), m_path(std::move(path)), m_hooks(std::make_unique<Hooks>())
{
    sqlite3_set_authorizer(m_db, authorizeOnConnection, m_hooks.get());
    sqlite3_rollback_hook(m_db, dropColumnsOnRollback, m_hooks.get());
}

void Database::setAccessRule(std::unique_ptr<AccessRule> rule)
{
    if (m_hooks->rule)
        throw StateError(QStringLiteral("The connection has an access rule already."));
    m_hooks->rule = std::move(rule);
}

void Database::throwError(int rc)
{
    std::exception_ptr refusal = std::exchange(m_hooks->refusal, nullptr);
    if (rc == SQLITE_AUTH && refusal)
        std::rethrow_exception(refusal);
    throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(m_db)), rc);
}

Database Database::openWith(const QString& path, int flags)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw DatabaseError(message, rc);
    }
    sqlite3_busy_timeout(db, 5000);
    // Foreign keys stay off, as stored files expect: restores and projections write rows in
    // their own order and deletes clean up side tables explicitly.
    return Database(db, path);
}

Database Database::open(const QString& path)
{
    return openWith(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX);
}

Database Database::openInMemory()
{
    return openWith(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY);
}

// Kept statements name the connection object they were prepared through, so a move drops them.
Database::Database(Database&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_path(std::move(other.m_path)), m_hooks(std::move(other.m_hooks))
{
    if (m_hooks)
        m_hooks->kept.clear();
}

Database& Database::operator=(Database&& other) noexcept
{
    if (this != &other) {
        close();
        if (other.m_hooks)
            other.m_hooks->kept.clear();
        m_db = std::exchange(other.m_db, nullptr);
        m_path = std::move(other.m_path);
        m_hooks = std::move(other.m_hooks);
    }
    return *this;
}

Database::~Database()
{
    close();
}

void Database::close()
{
    if (m_hooks)
        m_hooks->kept.clear();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void Database::executeScript(const QString& sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(error);
        if (rc == SQLITE_AUTH && m_hooks->refusal)
            throwError(rc);
        m_hooks->refusal = nullptr;
        throw DatabaseError(message, rc);
    }
}

// The values outlive the run and the reset that ends it, so their texts are bound in place.
int Database::execute(const QString& sql, const std::vector<SqlValue>& values)
{
    KeptStatement statement(*this, sql);
    statement->bindAllHeld(values);
    return statement->run();
}

Rows Database::query(const QString& sql, const std::vector<SqlValue>& values)
{
    KeptStatement statement(*this, sql);
    statement->bindAllHeld(values);
    Rows rows;
    while (statement->step())
        rows.push_back(statement->row());
    return rows;
}

SqlValue Database::scalar(const QString& sql, const std::vector<SqlValue>& values)
{
    KeptStatement statement(*this, sql);
    statement->bindAllHeld(values);
    return statement->step() ? statement->column(0) : SqlValue();
}

qint64 Database::insert(const QString& table, const Row& row, const QString& conflict)
{
    KeptStatement statement(*this, insertSql(table, row.columns(), conflict));
    statement->runWithRow(row);
    return lastInsertRowId();
}

QString Database::insertSql(const QString& table, const QStringList& columns, const QString& conflict)
{
    QString verb = QStringLiteral("INSERT");
    if (conflict == QLatin1String("IGNORE") || conflict == QLatin1String("REPLACE"))
        verb += QStringLiteral(" OR ") + conflict;
    else if (!conflict.isEmpty())
        throw ArgumentError(QStringLiteral("Unknown conflict rule: ") + conflict);
    QStringList known = knownColumns(table, false);
    QStringList names;
    QStringList marks;
    for (const QString& column : columns) {
        // Another connection may have added the column since this one looked.
        if (!known.contains(column))
            known = knownColumns(table, true);
        if (!known.contains(column))
            throw ArgumentError(QStringLiteral("Unknown column %1 in table %2").arg(column, table));
        names << quoteIdentifier(column);
        marks << QStringLiteral("?");
    }
    return names.isEmpty()
        ? QStringLiteral("%1 INTO %2 DEFAULT VALUES").arg(verb, quoteIdentifier(table))
        : QStringLiteral("%1 INTO %2 (%3) VALUES (%4)")
              .arg(verb, quoteIdentifier(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

QStringList Database::knownColumns(const QString& table, bool refresh)
{
    if (!refresh) {
        const auto cached = m_hooks->columns.constFind(table);
        if (cached != m_hooks->columns.constEnd())
            return *cached;
    }
    requireTable(table);
    const QStringList columns = tableColumns(table);
    m_hooks->columns.insert(table, columns);
    return columns;
}

qint64 Database::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Database::changes() const
{
    return sqlite3_changes(m_db);
}

bool Database::inTransaction() const
{
    return sqlite3_get_autocommit(m_db) == 0;
}

int Database::userVersion()
{
    return int(scalar(QStringLiteral("PRAGMA user_version")).toInt());
}

void Database::setUserVersion(int version)
{
    // PRAGMA takes no bound values; the number is formatted from an int, never from text.
    executeScript(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

bool Database::tableExists(const QString& table)
{
    return !scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
                .isNull();
}

QStringList Database::tableColumns(const QString& table)
{
    QStringList columns;
    for (const Row& row : query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}))
        columns << row.value(QStringLiteral("name")).toText();
    return columns;
}

void Database::requireTable(const QString& table)
{
    if (!tableExists(table))
        throw ArgumentError(QStringLiteral("Unknown table: ") + table);
}

void Database::requireColumn(const QString& table, const QString& column)
{
    if (!tableColumns(table).contains(column))
        throw ArgumentError(QStringLiteral("Unknown column %1 in table %2").arg(column, table));
}

QString Database::quoteIdentifier(const QString& name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace pelorin
