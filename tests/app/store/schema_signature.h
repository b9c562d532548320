#pragma once

#include <QStringList>

namespace pelorin {
class Database;
}

namespace pelorin::test {

// One line per column (name, type, not-null, default, primary key) and per index (name,
// columns, uniqueness) of every table but SQLite's own, sorted: column order does not count.
QStringList schemaSignature(Database& db);

// The whole stored shape, in order: per table its columns in table order (name, type,
// not-null, default, primary key), indexes with their columns, uniqueness, origin and
// partiality, and foreign keys; then every table, index and trigger by name with its stored SQL
// with the whitespace taken out, so the checks and constraints count too.
QStringList schemaShape(Database& db);

// Table names in name order, SQLite's own left out.
QStringList tableNames(Database& db);

// Lines of `actual` missing from `expected`, prefixed "+", and the reverse, prefixed "-".
QStringList signatureDifference(const QStringList& expected, const QStringList& actual);

} // namespace pelorin::test
