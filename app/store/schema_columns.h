#pragma once

#include <QString>
#include <initializer_list>
#include <utility>
#include <vector>

namespace pelorin {

class Database;

// Columns a table gained after its first form: how a create lists them and how an upgrade or
// the repair adds those a stored table lacks. Table names and column definitions are constants
// of the schema, never data.
class SchemaColumns {
public:
    using Columns = std::vector<std::pair<QString, QString>>; // name, definition

    // Each name with the one definition.
    static Columns withDefinition(std::initializer_list<const char*> names, const char* definition);
    // The columns as the end of a CREATE TABLE column list: ", name definition" each.
    static QString listSql(const Columns& columns);
    // Adds every listed column missing from one reading of the table's columns.
    static void addMissing(Database& db, const QString& table, const Columns& columns);
    // Adds the column; the caller knows it is missing.
    static void add(Database& db, const QString& table, const QString& column, const QString& definition);
};

} // namespace pelorin
