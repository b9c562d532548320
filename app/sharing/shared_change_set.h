#pragma once

#include "app/core/json_value.h"
#include "app/core/sql_value.h"
#include "app/sharing/shared_local_ids.h"
#include "app/store/row_change_watch.h"
#include "app/store/statement.h"

#include <QHash>
#include <QString>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace pelorin {

class Database;
struct SharedBoatTable;

// The rows of one shared table as one read of the projection saw them, in id order: each the
// local id and the values of the table's schema fields in schema order (NULL for a field the
// table has no column for). Which table it is follows from its place in a SharedTablesRead.
struct SharedTableRows {
    std::vector<qint64> ids;
    std::vector<std::vector<SqlValue>> values;
};

// Every shared table, in schema order.
using SharedTablesRead = std::vector<SharedTableRows>;

SharedTablesRead readSharedTables(Database& db);

// Per shared table in schema order, the ids of the rows a write inserted, updated or deleted.
using SharedRowsTouched = std::vector<std::set<qint64>>;
// The shared tables' part of the rows a write touched, given per table name (other tables left out).
SharedRowsTouched sharedRowsTouched(std::vector<RowChangeWatch::TableRows> rows);

// Reads a projection's touched rows, its statements prepared once and kept between writes (the
// projection's schema never changes). Outlives no write's transaction in a step.
class SharedTouchedReader {
public:
    explicit SharedTouchedReader(Database& db);
    ~SharedTouchedReader();
    SharedTouchedReader(const SharedTouchedReader&) = delete;
    SharedTouchedReader& operator=(const SharedTouchedReader&) = delete;

    // The touched rows as the shared tables hold them now (in schema order, each in id order; a
    // row no longer there left out), `before` being the tables' rows before the write. A row
    // that still names a removed row of a referenced table joins `touched`, so its lost
    // reference is found.
    SharedTablesRead read(const SharedTablesRead& before, SharedRowsTouched& touched);

private:
    const QStringList& columnsOf(const QString& table);
    // Reset, ready for its bindings.
    Statement& prepared(const QString& sql);
    // The shared fields of one row by id; t: where the table stands in the schema's order.
    Statement& rowReadOf(size_t t);

    Database& m_db;
    // The reference columns between shared tables: where each stands in the schema's order.
    struct Reference {
        size_t named;
        size_t naming;
        QString column;
    };
    std::vector<Reference> m_references;
    QHash<QString, QStringList> m_columns;
    std::vector<std::optional<Statement>> m_rowReads; // in schema order, each made at its first read
    std::unordered_map<QString, Statement> m_statements; // by SQL text
};
// The touched rows of a read of every row.
SharedTablesRead touchedRowsOf(const SharedTablesRead& all, const SharedRowsTouched& touched);
// A read of every row brought up to date with the touched rows read after the write.
void applyTouchedRows(SharedTablesRead& all, const SharedTablesRead& touchedAfter, const SharedRowsTouched& touched);

// The shared id of a record created from requestId: "r_" and the first 40 hex digits of the
// SHA-256 of its UTF-8 text, as the crew function derives it.
QString sharedRecordIdentity(const QString& requestId);

// What a write's changes are worked out against: the shared records as last read or committed
// (per table, local id -> {id, revision, data, attachment}), the reference columns the
// projection left NULL with the shared id each names, and the local ids given out so far.
struct SharedRecordsKnown {
    const QHash<QString, std::map<qint64, JsonValue>>& records;
    const QHash<QString, QHash<qint64, QHash<QString, QString>>>& unresolved;
    const SharedLocalIds& localIds;
};

// One change of a change set.
struct SharedChange {
    QString table;
    QString module;
    QString action; // create, update or delete
    qint64 localId = 0;
    JsonValue data; // the shared data after the write; null for a delete
    // The change as commitRecords takes it: table, action, data, then requestId for a create or
    // recordId and revision otherwise.
    JsonValue wire;
};

// The changes of a write whose shared tables read `before` and then `after`, both holding only
// the rows it touched (every other row being the same on both sides and still the record it
// was), in schema order and per table the rows before in their order, then the new ones. A row
// whose shared data is the same on both sides (only columns outside the schema changed) gives
// none, and neither does a row made and removed within the write. A new row is named by the
// identity of a fresh request id, so other rows of the same write may name it.
// StateError "Referenced item is not available. Refresh the shared boat." when a reference
// names a row that has no shared id; StateError when a new row takes a local id that belongs
// to a shared record, or a row read before has no shared record.
std::vector<SharedChange> sharedChangesOfTouched(const SharedTablesRead& before, const SharedTablesRead& after,
                                                 const SharedRecordsKnown& known);

} // namespace pelorin
