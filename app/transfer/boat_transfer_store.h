#pragma once

#include "app/core/json_value.h"
#include "app/core/row.h"
#include "app/store/statement.h"

#include <QString>
#include <QStringList>
#include <deque>

namespace pelorin {

class Database;

// The statements of a boat's export and import, over the executor given.
class BoatTransferStore {
public:
    BoatTransferStore() = delete;

    // The boat's row; empty when there is none.
    static Rows boat(Database& db, qint64 boatId);
    // The boat's rows of one table of the transfer, by id; inventory movements through their
    // items. The table is one of the transfer's fixed names.
    static Rows boatRows(Database& db, const QString& table, qint64 boatId);
    static bool nameTaken(Database& db, const QString& name);
    static SqlValue documentKey(Database& db, qint64 documentId);
    static void setAttachment(Database& db, qint64 documentId, const QString& path, const QString& name,
                              const QString& type);
    static void linkPowerUnit(Database& db, qint64 equipmentId, qint64 powerUnitId);
};

// One prepared insert per table and column list, used again for every row that has the same
// columns (a file's rows of one table nearly always do). Every name is checked against the
// table's columns when its insert is prepared, and every value is bound.
class BoatImportInserts {
public:
    explicit BoatImportInserts(Database& db) : m_db(db) { }

    // The row's members as bound values; gives the new row's id.
    qint64 insert(const QString& table, const JsonValue& object);

private:
    struct Prepared {
        QString table;
        QStringList columns;
        Statement statement;
        // The same table and the members' names in this order.
        bool fits(const QString& otherTable, const JsonValue::Members& members) const;
    };

    Statement& prepared(const QString& table, const JsonValue::Members& members);

    Database& m_db;
    std::deque<Prepared> m_prepared; // stays where it is while more are added
    Prepared* m_last = nullptr;
};

} // namespace pelorin
