#pragma once

#include "app/core/row.h"
#include "app/store/statement.h"

#include <QString>
#include <QStringList>
#include <deque>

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
    // Sets these columns of the shared boat's own row (id 1); names not among the columns of
    // boats are left out, every value is bound.
    static void updateBoat(Database& db, const Row& values);
};

// The inserts of one rebuild: one statement prepared per table and column list, found again
// without building its text. Prepare and use it inside one write scope of the projection's
// rule, which looks at statements as they are prepared.
class SharedProjectionInserts {
public:
    explicit SharedProjectionInserts(Database& db) : m_db(db) { }

    void insert(const QString& table, const Row& row);

private:
    struct Prepared {
        QString table;
        QStringList columns;
        Statement statement;
    };
    Statement& statementFor(const QString& table, const Row& row);

    Database& m_db;
    std::deque<Prepared> m_prepared; // stays where it is while more are added
    std::size_t m_last = 0;
};

} // namespace pelorin
