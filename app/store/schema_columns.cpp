/*
 * Turns lists of late columns into SQL, either as the tail of a CREATE TABLE or as one ALTER TABLE
 * for each column a stored table lacks.
 */
#include "app/store/schema_columns.h"

#include "app/store/database.h"

#include <QStringList>

namespace pelorin {

SchemaColumns::Columns SchemaColumns::withDefinition(std::initializer_list<const char*> names, const char* definition)
{
    Columns columns;
    for (const char* name : names)
        columns.emplace_back(QLatin1String(name), QLatin1String(definition));
    return columns;
}

// Each entry brings its own leading comma, so the text goes straight behind the last fixed column
// and an empty list adds nothing.
QString SchemaColumns::listSql(const Columns& columns)
{
    QString sql;
    for (const auto& [name, definition] : columns)
        sql += QStringLiteral(", ") + name + QLatin1Char(' ') + definition;
    return sql;
}

void SchemaColumns::addMissing(Database& db, const QString& table, const Columns& columns)
{
    const QStringList present = db.tableColumns(table);
    for (const auto& [column, definition] : columns) {
        if (!present.contains(column))
            add(db, table, column, definition);
    }
}

void SchemaColumns::add(Database& db, const QString& table, const QString& column, const QString& definition)
{
    // SQLite refuses to add a NOT NULL column without a non-NULL default, so such a definition
    // must carry one.
    db.executeScript(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, definition));
}

} // namespace pelorin
