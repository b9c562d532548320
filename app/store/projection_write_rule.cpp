/*
 * Decides, statement action by statement action, what may run on a shared boat's projection. The
 * database connection owns the installed rule and consults refusal, which answers null to allow an
 * action or an exception to refuse it. Reads and transaction control pass at once, row writes go
 * on to writeRefusal, and the rest is refused by name. What writeRefusal lets through depends on
 * m_mode, which Scope objects switch for their lifetime, and on the table set fixed at
 * construction.
 */
#include "app/store/projection_write_rule.h"

#include "app/core/errors.h"

#include <cstring>
#include <memory>
#include <sqlite3.h>

namespace pelorin {

namespace {

// Builds the exception without throwing it, so that refusal can return it as its answer.
std::exception_ptr unsupportedProjectionOperation(const QString& operation)
{
    return std::make_exception_ptr(
        UnsupportedError(QStringLiteral("Unsupported shared database operation: ") + operation));
}

// SQLite writes its own schema tables while it loads the schema and runs DDL; DDL is refused
// by its own action, and a statement cannot write these tables directly.
bool isProjectionSchemaTable(const char* table)
{
    for (const char* name : {"sqlite_master", "sqlite_temp_master", "sqlite_schema", "sqlite_temp_schema"})
        if (std::strcmp(table, name) == 0)
            return true;
    return false;
}

// Pragmas that only read: table and database information, and two values asked without a new one.
bool isProjectionReadPragma(const char* name, const char* value)
{
    // These take the table or index name as their value, so a value does not make them a write.
    for (const char* reader :
         {"table_info", "table_xinfo", "index_list", "index_info", "index_xinfo", "foreign_key_list", "database_list"})
        if (std::strcmp(name, reader) == 0)
            return true;
    return !value && (std::strcmp(name, "user_version") == 0 || std::strcmp(name, "foreign_keys") == 0);
}

QString projectionOperationName(int action, const char* first)
{
    switch (action) {
    case SQLITE_CREATE_INDEX:
        return QStringLiteral("CREATE INDEX");
    case SQLITE_CREATE_TABLE:
        return QStringLiteral("CREATE TABLE");
    case SQLITE_CREATE_TEMP_INDEX:
        return QStringLiteral("CREATE TEMP INDEX");
    case SQLITE_CREATE_TEMP_TABLE:
        return QStringLiteral("CREATE TEMP TABLE");
    case SQLITE_CREATE_TEMP_TRIGGER:
        return QStringLiteral("CREATE TEMP TRIGGER");
    case SQLITE_CREATE_TEMP_VIEW:
        return QStringLiteral("CREATE TEMP VIEW");
    case SQLITE_CREATE_TRIGGER:
        return QStringLiteral("CREATE TRIGGER");
    case SQLITE_CREATE_VIEW:
        return QStringLiteral("CREATE VIEW");
    case SQLITE_CREATE_VTABLE:
        return QStringLiteral("CREATE VIRTUAL TABLE");
    case SQLITE_DROP_INDEX:
        return QStringLiteral("DROP INDEX");
    case SQLITE_DROP_TABLE:
        return QStringLiteral("DROP TABLE");
    case SQLITE_DROP_TEMP_INDEX:
        return QStringLiteral("DROP TEMP INDEX");
    case SQLITE_DROP_TEMP_TABLE:
        return QStringLiteral("DROP TEMP TABLE");
    case SQLITE_DROP_TEMP_TRIGGER:
        return QStringLiteral("DROP TEMP TRIGGER");
    case SQLITE_DROP_TEMP_VIEW:
        return QStringLiteral("DROP TEMP VIEW");
    case SQLITE_DROP_TRIGGER:
        return QStringLiteral("DROP TRIGGER");
    case SQLITE_DROP_VIEW:
        return QStringLiteral("DROP VIEW");
    case SQLITE_DROP_VTABLE:
        return QStringLiteral("DROP VIRTUAL TABLE");
    case SQLITE_ALTER_TABLE:
        return QStringLiteral("ALTER TABLE");
    case SQLITE_ATTACH:
        return QStringLiteral("ATTACH");
    case SQLITE_DETACH:
        return QStringLiteral("DETACH");
    case SQLITE_REINDEX:
        return QStringLiteral("REINDEX");
    case SQLITE_ANALYZE:
        return QStringLiteral("ANALYZE");
    case SQLITE_PRAGMA:
        return QStringLiteral("PRAGMA ") + QString::fromUtf8(first ? first : "");
    default:
        return QStringLiteral("statement ") + QString::number(action);
    }
}

} // namespace

// The old mode is saved before the body overwrites it, so scopes nest: an exempt scope inside a
// change set returns to ChangeSet, and the outer one to what was there before. They must end in
// reverse order of creation.
ProjectionWriteRule::Scope::Scope(ProjectionWriteRule& rule, Mode mode) : m_rule(rule), m_previous(rule.m_mode)
{
    m_rule.m_mode = mode;
}

ProjectionWriteRule::Scope::~Scope()
{
    m_rule.m_mode = m_previous;
}

ProjectionWriteRule::ProjectionWriteRule(const QStringList& sharedTables)
    : m_tables(sharedTables.begin(), sharedTables.end())
{
    // Meter readings are the projection's own and never sent, but the screens write them.
    m_tables.insert(QStringLiteral("engine_meter_history"));
}

ProjectionWriteRule& ProjectionWriteRule::install(Database& projection, const QStringList& sharedTables)
{
    // The constructor is private, so std::make_unique could not call it.
    auto rule = std::unique_ptr<ProjectionWriteRule>(new ProjectionWriteRule(sharedTables));
    // Taken before the move empties the pointer. The reference is valid only while the connection
    // keeps the rule.
    ProjectionWriteRule& installed = *rule;
    projection.setAccessRule(std::move(rule));
    return installed;
}

// The list of allowed actions is closed: an action code without a case falls to the default and is
// refused, so a new kind of statement stays blocked until it is added here.
std::exception_ptr ProjectionWriteRule::refusal(int action, const char* first, const char* second)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return nullptr;
    case SQLITE_INSERT:
        // For the three row writes SQLite passes the table name as the first argument.
        return writeRefusal("INSERT", first);
    case SQLITE_UPDATE:
        return writeRefusal("UPDATE", first);
    case SQLITE_DELETE:
        return writeRefusal("DELETE", first);
    case SQLITE_PRAGMA:
        if (first && isProjectionReadPragma(first, second))
            return nullptr;
        break;
    default:
        break;
    }
    return unsupportedProjectionOperation(projectionOperationName(action, first));
}

std::exception_ptr ProjectionWriteRule::writeRefusal(const char* verb, const char* table) const
{
    if (!table)
        return unsupportedProjectionOperation(QString::fromUtf8(verb));
    // Comes before the table check, because schema tables are not in m_tables and Exempt opens
    // tables outside it.
    if (isProjectionSchemaTable(table) || m_mode == Mode::Exempt)
        return nullptr;
    // Checked before the mode, so a table outside the shared set gives the "not part of the shared
    // boat" error even when no change set runs. A shared table in Closed mode gets the "outside a
    // change set" error instead.
    if (!m_tables.contains(QString::fromUtf8(table)))
        return std::make_exception_ptr(notInSharedBoatError());
    if (m_mode == Mode::ChangeSet)
        return nullptr;
    return unsupportedProjectionOperation(QString::fromUtf8(verb) + QStringLiteral(" outside a change set"));
}

StateError notInSharedBoatError()
{
    const QString message = QStringLiteral("This account section is not part of the shared boat.");
    return StateError(message, message);
}

} // namespace pelorin
