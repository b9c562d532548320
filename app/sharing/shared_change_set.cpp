/*
 * Works out which creates, updates and deletes of shared records a local write amounts to, by
 * comparing the tables' rows before and after it. readSharedTables gives the full base;
 * sharedRowsTouched sorts a write's row ids per table, and SharedTouchedReader::read fetches those
 * rows. touchedRowsOf then cuts the same rows out of the base, sharedChangesOfTouched pairs the
 * two sides, and applyTouchedRows brings the base up to date. The touched read must come before
 * the cut, as it can add ids. Reads are indexed by schema position with ascending ids, which the
 * searches and pairing need.
 */
#include "app/sharing/shared_change_set.h"

#include "app/core/errors.h"
#include "app/sharing/shared_boat_schema.h"
#include "app/sharing/shared_request_id.h"
#include "app/store/database.h"
#include "app/store/statement.h"

#include <QCryptographicHash>
#include <QSet>
#include <QStringList>
#include <algorithm>

namespace pelorin {

namespace {

const QString kSharedChangeReferenceMissing = QStringLiteral(
    "Referenced item is not available. Refresh the shared boat.");
const QString kSharedChangeIdTaken = QStringLiteral(
    "A new row took the id of a shared record. Refresh the shared boat.");
const QString kSharedChangeNotShared = QStringLiteral("A row is not a shared record. Refresh the shared boat.");

// The table whose shared id a reference field names, or "" for a plain field.
QString sharedChangeReferenceTable(const QString& table, const QString& field)
{
    // The same two links are listed in kSharedReferenceColumns, and their target tables in
    // isReferenced. A new reference field has to be added in all three, or its ids would travel as
    // plain local numbers or its lost targets go unnoticed.
    if (table == QLatin1String("inventory_movements") && field == QLatin1String("item_id"))
        return QStringLiteral("inventory_items");
    if (table == QLatin1String("hydraulic_equipment") && field == QLatin1String("power_unit_id"))
        return QStringLiteral("hydraulic_equipment");
    return {};
}

// Per table, local id -> shared id.
using SharedChangeIds = QHash<QString, QHash<qint64, QString>>;

// Turns one pair of reads into changes. The ids it draws for new rows pile up in its members, so
// an instance serves one build, and the known records must outlive it because only a reference is
// kept.
class SharedChangeBuilder {
public:
    // The reads hold only the rows a write touched, the others being the same on both sides.
    explicit SharedChangeBuilder(const SharedRecordsKnown& known) : m_known(known) { }

    std::vector<SharedChange> build(const SharedTablesRead& before, const SharedTablesRead& after)
    {
        // Has to run before any table is compared: a row may name a new row of a later table or
        // one further down its own table, and both sides of that link must use the same drawn id.
        nameReferencedRows(before, after);
        std::vector<SharedChange> changes;
        const std::vector<SharedBoatTable>& tables = sharedBoatSchema().tables();
        // Both reads need one entry per schema table, even an empty one, because the same position
        // picks the table and its rows.
        for (size_t t = 0; t < tables.size(); ++t)
            compareTable(tables[t], before[t], after[t], changes);
        return changes;
    }

private:
    // The shared ids a reference may name after the write: the rows read of the referenced
    // tables, each its record's id or, for a new row, a new request id's identity. The rows the
    // reads leave out keep their records' ids, and the rows the write removed name none.
    void nameReferencedRows(const SharedTablesRead& before, const SharedTablesRead& after)
    {
        const std::vector<SharedBoatTable>& tables = sharedBoatSchema().tables();
        for (size_t t = 0; t < after.size(); ++t) {
            const SharedTableRows& rows = after[t];
            // A table with no row on either side names nothing and removed nothing.
            if ((rows.ids.empty() && before[t].ids.empty()) || !isReferenced(tables[t].key))
                continue;
            const QString& table = tables[t].key;
            const std::map<qint64, JsonValue>* records = recordsOf(table);
            // This reference stays valid through the loop because sharedIdAfter adds to
            // m_requestIds, not to m_idsAfter.
            QHash<qint64, QString>& ids = m_idsAfter[table];
            for (qint64 id : rows.ids)
                ids.insert(id, sharedIdAfter(table, records, id));
            QSet<qint64>& removed = m_removed[table];
            // What was read before and is missing now was removed by the write. Before 4 and 6,
            // after 6 and 8: 4 goes into the removed set, 6 keeps its record's id and 8 has a
            // drawn one.
            for (qint64 id : before[t].ids) {
                if (!ids.contains(id))
                    removed.insert(id);
            }
        }
    }

    // The shared id a reference to a row of a referenced table names after the write; "" for none.
    QString idAfter(const QString& table, qint64 id) const
    {
        const auto ids = m_idsAfter.constFind(table);
        if (ids != m_idsAfter.constEnd()) {
            const auto found = ids->constFind(id);
            if (found != ids->constEnd())
                return *found;
        }
        // Must be asked before falling back to the records, which still list a removed row and
        // would give its old id as if it were there.
        if (m_removed.value(table).contains(id))
            return {};
        return idBefore(table, id);
    }

    // The same before the write: the record's id.
    QString idBefore(const QString& table, qint64 id) const
    {
        // A table without records gives a null pointer and a default iterator; the pointer is
        // tested first, so that iterator is never compared or read.
        const std::map<qint64, JsonValue>* records = recordsOf(table);
        const auto record = records ? records->find(id) : std::map<qint64, JsonValue>::const_iterator();
        if (!records || record == records->end())
            return {};
        return record->second.value(QStringLiteral("id")).toString();
    }

    static bool isReferenced(const QString& table)
    {
        return table == QLatin1String("inventory_items") || table == QLatin1String("hydraulic_equipment");
    }

    // A row's shared id after the write: its record's, or that of a request id drawn now.
    QString sharedIdAfter(const QString& table, const std::map<qint64, JsonValue>* records, qint64 id)
    {
        const auto record = records ? records->find(id) : std::map<qint64, JsonValue>::const_iterator();
        if (records && record != records->end())
            return record->second.value(QStringLiteral("id")).toString();
        // The request id is kept as well as its identity: other rows name the new row by the
        // identity, while the create itself sends the request id, and the two must match.
        const QString requestId = newSharedRequestId();
        m_requestIds[table].insert(id, requestId);
        return sharedRecordIdentity(requestId);
    }

    const std::map<qint64, JsonValue>* recordsOf(const QString& table) const
    {
        const auto found = m_known.records.constFind(table);
        return found == m_known.records.constEnd() ? nullptr : &*found;
    }

    // The shared data of one row: schema fields in order, defaults for NULLs, references as
    // the shared ids `ids` gives (an unresolved one as the shared id kept beside the row).
    std::vector<JsonValue> fieldsOf(const SharedBoatTable& table, qint64 localId, const std::vector<SqlValue>& values,
                                    bool after) const
    {
        std::vector<JsonValue> fields;
        fields.reserve(values.size());
        for (size_t f = 0; f < values.size(); ++f)
            fields.push_back(fieldOf(table, localId, f, values[f], after));
        return fields;
    }

    // Plain fields take the schema default for NULL. A NULL reference gives the shared id kept for
    // it in the unresolved map, or null if there is none, so a link the projection could not fill
    // is not sent as cleared. A reference with a value is translated, and throws when the row it
    // names has no shared id on the side asked for.
    JsonValue fieldOf(const SharedBoatTable& table, qint64 localId, size_t f, const SqlValue& value, bool after) const
    {
        const SharedBoatField& field = table.fields[f];
        const QString referenced = sharedChangeReferenceTable(table.key, field.key);
        if (referenced.isEmpty())
            return value.isNull() ? field.defaultValue : JsonValue::fromSqlValue(value);
        if (value.isNull()) {
            const QString kept = m_known.unresolved.value(table.key).value(localId).value(field.key);
            return kept.isEmpty() ? JsonValue() : JsonValue(kept);
        }
        const QString sharedId = after ? idAfter(referenced, value.toInt()) : idBefore(referenced, value.toInt());
        if (sharedId.isEmpty())
            throw StateError(kSharedChangeReferenceMissing, kSharedChangeReferenceMissing);
        return sharedId;
    }

    // Whether the row's shared data before the write equals fieldsAfter, those of its values
    // now. A plain field whose value stayed gives the same data; a reference may name another
    // record now, so its before side is always looked up (and may be missing).
    bool sameDataBefore(const SharedBoatTable& table, qint64 localId, const std::vector<SqlValue>& was,
                        const std::vector<SqlValue>& now, const std::vector<JsonValue>& fieldsAfter) const
    {
        // The walk goes on after the first difference, so that a later reference that had no
        // shared id before the write still throws from fieldOf.
        bool same = true;
        for (size_t f = 0; f < was.size(); ++f) {
            const bool reference = !sharedChangeReferenceTable(table.key, table.fields[f].key).isEmpty();
            // Equal local values are enough for a plain field but not for a reference, whose local
            // id may stand for another record on each side.
            if (!reference && was[f] == now[f])
                continue;
            if (!(fieldOf(table, localId, f, was[f], false) == fieldsAfter[f]))
                same = false;
        }
        return same;
    }

    // Checks without building any data: it throws when a reference names a row with no shared id
    // after the write, such as an item this write deleted while its movement stayed.
    void requireReferences(const SharedBoatTable& table, const std::vector<SqlValue>& values) const
    {
        for (size_t f = 0; f < values.size(); ++f) {
            const QString referenced = sharedChangeReferenceTable(table.key, table.fields[f].key);
            if (!referenced.isEmpty() && !values[f].isNull() && idAfter(referenced, values[f].toInt()).isEmpty())
                throw StateError(kSharedChangeReferenceMissing, kSharedChangeReferenceMissing);
        }
    }

    // The values must be in schema order, as fieldsOf gives them, since each one gets its key by
    // position alone.
    static JsonValue dataOf(const SharedBoatTable& table, std::vector<JsonValue> fields)
    {
        JsonValue::Members data;
        data.reserve(fields.size());
        for (size_t f = 0; f < fields.size(); ++f)
            data.emplace_back(table.fields[f].key, std::move(fields[f]));
        return JsonValue::objectOfDistinct(std::move(data));
    }

    // Both reads are in id order, so one walk pairs the rows up.
    void compareTable(const SharedBoatTable& table, const SharedTableRows& before, const SharedTableRows& after,
                      std::vector<SharedChange>& changes)
    {
        // A table the write left alone (or only touched elsewhere) has nothing to compare.
        if (before.ids.empty() && after.ids.empty())
            return;
        const std::map<qint64, JsonValue>* records = recordsOf(table.key);
        // New rows are set aside as positions in the after read and handled last, which puts the
        // creates behind the table's updates and deletes.
        std::vector<size_t> created;
        size_t a = 0;
        // With before 3, 7 and after 3, 5, 9: 3 is paired; at 7 the inner loop sets 5 aside, and
        // as 9 is not 7, row 7 becomes a delete. The loop after this one sets 9 aside, so creates
        // for 5 and 9 follow.
        for (size_t b = 0; b < before.ids.size(); ++b) {
            const qint64 id = before.ids[b];
            for (; a < after.ids.size() && after.ids[a] < id; ++a)
                created.push_back(a);
            // Looked up before the delete test, since both a delete and an update need the
            // record's id and revision.
            const auto record = records ? records->find(id) : std::map<qint64, JsonValue>::const_iterator();
            if (!records || record == records->end())
                throw StateError(kSharedChangeNotShared);
            if (a == after.ids.size() || after.ids[a] != id) {
                changes.push_back(change(table, QStringLiteral("delete"), id, JsonValue(), &record->second));
                continue;
            }
            const std::vector<SqlValue>& was = before.values[b];
            // Moving on in the after read here covers the equal, unchanged and updated cases
            // alike; a delete leaves the position where it is.
            const std::vector<SqlValue>& now = after.values[a++];
            if (was == now) {
                // The same values name the same records, unless the write removed one of them.
                requireReferences(table, now);
                continue;
            }
            std::vector<JsonValue> fieldsAfter = fieldsOf(table, id, now, true);
            // Local values can differ while the shared data agrees, for example NULL turning into
            // the field's default value, and then nothing is sent.
            if (sameDataBefore(table, id, was, now, fieldsAfter))
                continue;
            changes.push_back(
                change(table, QStringLiteral("update"), id, dataOf(table, std::move(fieldsAfter)), &record->second));
        }
        for (; a < after.ids.size(); ++a)
            created.push_back(a);
        for (size_t index : created) {
            const qint64 id = after.ids[index];
            // A create here would leave one local id standing for two records, so the whole build
            // stops instead.
            if (m_known.localIds.isMapped(table.key, id))
                throw StateError(kSharedChangeIdTaken);
            // Rows of referenced tables drew their request id in nameReferencedRows. Those of
            // other tables draw it now, and the returned identity is dropped because nothing names
            // them.
            if (!m_requestIds.value(table.key).contains(id))
                sharedIdAfter(table.key, records, id);
            changes.push_back(change(table, QStringLiteral("create"), id,
                                     dataOf(table, fieldsOf(table, id, after.values[index], true)), nullptr));
        }
    }

    // The record is null just for a create, and that decides the wire form: with a record it
    // carries recordId and revision, without one the request id drawn for localId, which must
    // exist by then.
    SharedChange change(const SharedBoatTable& table, const QString& action, qint64 localId, JsonValue data,
                        const JsonValue* record) const
    {
        JsonValue::Members wire;
        wire.reserve(5);
        wire.emplace_back(QStringLiteral("table"), table.key);
        wire.emplace_back(QStringLiteral("action"), action);
        // Copied rather than moved, because the same data also goes into the change's own data
        // member below.
        wire.emplace_back(QStringLiteral("data"), data);
        if (record) {
            wire.emplace_back(QStringLiteral("recordId"), record->value(QStringLiteral("id")));
            wire.emplace_back(QStringLiteral("revision"), record->value(QStringLiteral("revision")));
        } else {
            wire.emplace_back(QStringLiteral("requestId"), m_requestIds.value(table.key).value(localId));
        }
        return SharedChange{table.key, table.module,    action,
                            localId,   std::move(data), JsonValue::objectOfDistinct(std::move(wire))};
    }

    // Borrowed from the caller for the length of the build.
    const SharedRecordsKnown& m_known;
    // Filled for referenced tables the write touched; idAfter treats a missing entry as a row left
    // alone or removed.
    SharedChangeIds m_idsAfter;
    // Per referenced table, the rows the write removed.
    QHash<QString, QSet<qint64>> m_removed;
    SharedChangeIds m_requestIds;
};

} // namespace

namespace {

// The id and the schema fields of a table's rows, NULL for a field the table has no column for.
QString sharedRowsSelect(Database& db, const SharedBoatTable& table)
{
    const QStringList columns = db.tableColumns(table.key);
    QStringList selected{QStringLiteral("id")};
    // A missing column still takes its place as NULL, so result column f + 1 is schema field f
    // whatever columns the table has.
    for (const SharedBoatField& field : table.fields)
        selected << (columns.contains(field.key) ? Database::quoteIdentifier(field.key)
                                                 : QStringLiteral("NULL AS ") + Database::quoteIdentifier(field.key));
    return QStringLiteral("SELECT ") + selected.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
        + Database::quoteIdentifier(table.key);
}

// Expects a statement standing on a row, with the id in column 0 and the schema fields after it.
// Ids and values are appended together, so one index serves both lists.
void sharedRowsTake(Statement& statement, const SharedBoatTable& table, SharedTableRows& rows)
{
    const int fields = int(table.fields.size());
    rows.ids.push_back(statement.columnInt(0));
    std::vector<SqlValue> values;
    values.reserve(size_t(fields));
    for (int f = 1; f <= fields; ++f)
        values.push_back(statement.column(f));
    rows.values.push_back(std::move(values));
}

// Reference columns: the table whose rows name another's, the column, and the table named.
struct SharedReferenceColumn {
    const char* table;
    const char* column;
    const char* referenced;
};

constexpr SharedReferenceColumn kSharedReferenceColumns[] = {
    {"inventory_movements", "item_id", "inventory_items"},
    {"hydraulic_equipment", "power_unit_id", "hydraulic_equipment"},
};

// Where a shared table stands in the schema's order; the number of tables for another key.
size_t sharedTableIndex(const QString& key)
{
    const std::vector<SharedBoatTable>& tables = sharedBoatSchema().tables();
    const SharedBoatTable* table = sharedBoatSchema().table(key);
    // The subtraction gives a position because the table found is an element of that same vector.
    return table ? size_t(table - tables.data()) : tables.size();
}

// Every shared table in schema order, each without rows yet.
SharedTablesRead sharedTablesWithoutRows()
{
    return SharedTablesRead(sharedBoatSchema().tables().size());
}

// A binary search, so the ids must be ascending.
bool sharedRowsHold(const SharedTableRows& rows, qint64 id)
{
    return std::binary_search(rows.ids.begin(), rows.ids.end(), id);
}

} // namespace

SharedTablesRead readSharedTables(Database& db)
{
    SharedTablesRead read;
    for (const SharedBoatTable& table : sharedBoatSchema().tables()) {
        SharedTableRows rows;
        // The id order is what later lets rows be found by binary search and paired in one walk.
        Statement statement(db, sharedRowsSelect(db, table) + QStringLiteral(" ORDER BY id"));
        while (statement.step())
            sharedRowsTake(statement, table, rows);
        read.push_back(std::move(rows));
    }
    return read;
}

SharedRowsTouched sharedRowsTouched(std::vector<RowChangeWatch::TableRows> rows)
{
    SharedRowsTouched touched(sharedBoatSchema().tables().size());
    for (RowChangeWatch::TableRows& table : rows) {
        const size_t t = sharedTableIndex(table.table);
        // A table outside the schema gets the index equal to the size, and its ids are dropped.
        if (t < touched.size())
            touched[t] = std::move(table.ids);
    }
    return touched;
}

// Turns the reference columns' table names into schema positions once, and gives every table an
// empty slot for its row statement. A reference is left out if either of its tables is not in the
// schema.
SharedTouchedReader::SharedTouchedReader(Database& db) : m_db(db), m_rowReads(sharedBoatSchema().tables().size())
{
    const size_t tables = m_rowReads.size();
    for (const SharedReferenceColumn& reference : kSharedReferenceColumns) {
        const size_t named = sharedTableIndex(QString::fromLatin1(reference.referenced));
        const size_t naming = sharedTableIndex(QString::fromLatin1(reference.table));
        if (named < tables && naming < tables)
            m_references.push_back(Reference{named, naming, QString::fromLatin1(reference.column)});
    }
}

SharedTouchedReader::~SharedTouchedReader() = default;

// The result points into m_columns, and a later call for another table may move it, so callers use
// it at once.
const QStringList& SharedTouchedReader::columnsOf(const QString& table)
{
    auto found = m_columns.find(table);
    if (found == m_columns.end())
        found = m_columns.insert(table, m_db.tableColumns(table));
    return *found;
}

// Statements are kept by their SQL text. The reference stays good when others are added, since an
// unordered_map does not move its elements as it grows.
Statement& SharedTouchedReader::prepared(const QString& sql)
{
    auto found = m_statements.find(sql);
    if (found == m_statements.end())
        found = m_statements.emplace(sql, Statement(m_db, sql)).first;
    found->second.reset();
    return found->second;
}

// Unlike prepared, this hands the statement back as it was left, so callers reset it before
// binding. The slots are sized in the constructor and not added to, which keeps the reference
// valid.
Statement& SharedTouchedReader::rowReadOf(size_t t)
{
    std::optional<Statement>& reading = m_rowReads[t];
    if (!reading) {
        const SharedBoatTable& table = sharedBoatSchema().tables()[t];
        const QStringList& columns = columnsOf(table.key);
        QStringList selected{QStringLiteral("id")};
        for (const SharedBoatField& field : table.fields)
            selected << (columns.contains(field.key)
                             ? Database::quoteIdentifier(field.key)
                             : QStringLiteral("NULL AS ") + Database::quoteIdentifier(field.key));
        reading.emplace(m_db,
                        QStringLiteral("SELECT ") + selected.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                            + Database::quoteIdentifier(table.key) + QStringLiteral(" WHERE id = ?"));
    }
    return *reading;
}

// Works in two passes: first the touched rows themselves, then rows the write did not touch but
// whose target it removed. `before` has to hold the removed rows, and the caller must go on with
// the enlarged `touched`: a row added here but cut from the before side by the old set would look
// new.
SharedTablesRead SharedTouchedReader::read(const SharedTablesRead& before, SharedRowsTouched& touched)
{
    const std::vector<SharedBoatTable>& tables = sharedBoatSchema().tables();
    SharedTablesRead read = sharedTablesWithoutRows();
    for (size_t t = 0; t < tables.size(); ++t) {
        if (touched[t].empty())
            continue;
        const SharedBoatTable& table = tables[t];
        SharedTableRows& rows = read[t];
        Statement& statement = rowReadOf(t);
        // The set is walked in ascending order, so the rows come out sorted without a sort. A
        // deleted row yields no step and is simply left out.
        for (qint64 id : touched[t]) {
            statement.reset();
            statement.bind(1, SqlValue(id));
            if (statement.step())
                sharedRowsTake(statement, table, rows);
        }
        // Leaves no statement in the middle of a step once the table is read.
        statement.reset();
    }

    // A row that still names a removed row has lost its reference: it is compared too.
    for (const Reference& reference : m_references) {
        const size_t named = reference.named;
        const size_t naming = reference.naming;
        // Collected in full before `touched` grows, because hydraulic_equipment names itself and
        // both indexes are then the same set. A row made and removed within the write is not in
        // `before`, so it does not count as gone.
        std::vector<qint64> gone;
        for (qint64 id : touched[named]) {
            if (sharedRowsHold(before[named], id) && !sharedRowsHold(read[named], id))
                gone.push_back(id);
        }
        const QString& column = reference.column;
        if (gone.empty() || !columnsOf(tables[naming].key).contains(column))
            continue;
        const QString key = tables[naming].key;
        // If item 4 was deleted and movement 9 still has item_id 4, this finds 9, which then joins
        // the touched rows and is read below.
        Statement& finding = prepared(QStringLiteral("SELECT id FROM %1 WHERE %2 = ?")
                                          .arg(Database::quoteIdentifier(key), Database::quoteIdentifier(column)));
        std::vector<qint64> namingRows;
        for (qint64 id : gone) {
            finding.reset();
            finding.bind(1, SqlValue(id));
            while (finding.step()) {
                const qint64 row = finding.columnInt(0);
                // A row already in the set was read in the first pass; the test keeps it from
                // being added twice, as it does for a row found again.
                if (touched[naming].insert(row).second)
                    namingRows.push_back(row);
            }
        }
        finding.reset();
        Statement& reading = rowReadOf(naming);
        for (qint64 row : namingRows) {
            reading.reset();
            reading.bind(1, SqlValue(row));
            if (!reading.step())
                continue;
            SharedTableRows one;
            sharedRowsTake(reading, tables[naming], one);
            SharedTableRows& rows = read[naming];
            // Late rows go in at their sorted place: row 9 joining 3 and 12 lands at index 1.
            const auto at = std::lower_bound(rows.ids.begin(), rows.ids.end(), row);
            // The values go in first, since inserting into the ids invalidates `at`, from which
            // the position is taken.
            rows.values.insert(rows.values.begin() + (at - rows.ids.begin()), std::move(one.values.front()));
            rows.ids.insert(at, row);
        }
        reading.reset();
    }
    return read;
}

// Gives the before side for a comparison, so `touched` must be the set as
// SharedTouchedReader::read left it. Ids the full read does not hold are new rows and are skipped,
// which later marks them as creates.
SharedTablesRead touchedRowsOf(const SharedTablesRead& all, const SharedRowsTouched& touched)
{
    SharedTablesRead read = sharedTablesWithoutRows();
    for (size_t t = 0; t < read.size(); ++t) {
        const SharedTableRows& rows = all[t];
        SharedTableRows& kept = read[t];
        for (qint64 id : touched[t]) {
            const auto at = std::lower_bound(rows.ids.begin(), rows.ids.end(), id);
            if (at == rows.ids.end() || *at != id)
                continue;
            kept.ids.push_back(id);
            kept.values.push_back(rows.values[size_t(at - rows.ids.begin())]);
        }
    }
    return read;
}

// Replaces, removes or inserts each touched row in place, so the tables need not be read again.
// `touchedAfter` must hold no id outside `touched`: n would stop at such an id, and the touched
// rows after it would be taken for deleted.
void applyTouchedRows(SharedTablesRead& all, const SharedTablesRead& touchedAfter, const SharedRowsTouched& touched)
{
    for (size_t t = 0; t < all.size(); ++t) {
        SharedTableRows& rows = all[t];
        const SharedTableRows& now = touchedAfter[t];
        size_t n = 0;
        // Both lists ascend, so n moves on just when its row is met. Touched 2, 5, 8 with 2 and 8
        // read after: 2 is replaced or inserted, 5 is erased if held, and 8 is matched with n at
        // 1.
        for (qint64 id : touched[t]) {
            const auto at = std::lower_bound(rows.ids.begin(), rows.ids.end(), id);
            // Taken as a number before any change, because erasing from or inserting into the ids
            // invalidates `at` while the values still need the position.
            const size_t index = size_t(at - rows.ids.begin());
            const bool held = at != rows.ids.end() && *at == id;
            const bool there = n < now.ids.size() && now.ids[n] == id;
            if (held && there) {
                rows.values[index] = now.values[n];
            } else if (held) {
                rows.ids.erase(at);
                rows.values.erase(rows.values.begin() + qsizetype(index));
            } else if (there) {
                rows.ids.insert(at, id);
                rows.values.insert(rows.values.begin() + qsizetype(index), now.values[n]);
            }
            if (there)
                ++n;
        }
    }
}

QString sharedRecordIdentity(const QString& requestId)
{
    // The digest has 64 hex digits and 40 are kept, so an identity is 42 characters long. Equal
    // request ids give equal identities, which lets a new row be named before its create is sent.
    const QByteArray digest = QCryptographicHash::hash(requestId.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("r_") + QString::fromLatin1(digest.left(40));
}

// A new builder per call keeps drawn ids from leaking between writes. It also means that repeating
// a call draws other request ids for the same new rows, so the result should be kept rather than
// worked out again.
std::vector<SharedChange> sharedChangesOfTouched(const SharedTablesRead& before, const SharedTablesRead& after,
                                                 const SharedRecordsKnown& known)
{
    return SharedChangeBuilder(known).build(before, after);
}

} // namespace pelorin
