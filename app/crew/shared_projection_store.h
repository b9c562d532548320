#pragma once

#include "app/core/row.h"

#include <QString>
#include <QStringList>

namespace pelorin {

class Database;

// The rows of a shared boat's projection that its refresh and profile save touch. The caller
// holds the transaction.
class SharedProjectionStore {
public:
    // Every row of the shared tables, in reverse order of the shared schema so rows that name
    // others go first.
    static void deleteSharedRows(Database& db);
    static void deleteMeterHistory(Database& db);
    static void deleteBoats(Database& db);
    // 0 for an empty table.
    static qint64 highestRowId(Database& db, const QString& table);
    static QStringList columns(Database& db, const QString& table);
    static void insert(Database& db, const QString& table, const Row& row);
    // Sets these columns of the shared boat's own row (id 1); names not among the columns of
    // boats are left out, every value is bound.
    static void updateBoat(Database& db, const Row& values);
};

} // namespace pelorin
