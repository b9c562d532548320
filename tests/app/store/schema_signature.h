#pragma once

#include <QStringList>

namespace pelorin {
class Database;
}

namespace pelorin::test {

// One line per column (name, type, not-null, default, primary key) and per index (name,
// columns, uniqueness) of every table but SQLite's own, sorted: column order does not count.
QStringList schemaSignature(Database& db);

// Table names in name order, SQLite's own left out.
QStringList tableNames(Database& db);

// Lines of `actual` missing from `expected`, prefixed "+", and the reverse, prefixed "-".
QStringList signatureDifference(const QStringList& expected, const QStringList& actual);

} // namespace pelorin::test
