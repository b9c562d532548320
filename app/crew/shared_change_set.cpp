/*
 * Works out which shared records a local write created, updated or deleted, and builds the message
 * for each. The caller reads the tables with readSharedTables before and after the write, then
 * gives both reads and the known records to sharedChanges. A builder made for that one call first
 * gives shared ids to the rows that others may refer to, then walks each table's two reads side by
 * side. Local row ids serve to pair rows; in the messages, references and records go by their
 * shared ids.
 */
#include "app/crew/shared_change_set.h"

#include "app/core/errors.h"
#include "app/crew/shared_boat_schema.h"
#include "app/store/database.h"
#include "app/store/statement.h"

#include <QCryptographicHash>
#include <QStringList>
#include <QUuid>

namespace pelorin {

namespace {

// These texts are thrown as StateError from inside the build, so a caller gets the full list of
// changes or none of it.
const QString kSharedChangeReferenceMissing = QStringLiteral("Referenced item is not available. Refresh the shared boat.");
const QString kSharedChangeIdTaken = QStringLiteral("A new row took the id of a shared record. Refresh the shared boat.");
const QString kSharedChangeNotShared = QStringLiteral("A row is not a shared record. Refresh the shared boat.");

// The table whose shared id a reference field names, or "" for a plain field.
QString sharedChangeReferenceTable(const QString& table, const QString& field)
{
    // A movement points to its item, and a piece of hydraulic equipment may point to another row
    // of its own table.
    if (table == QLatin1String("inventory_movements") && field == QLatin1String("item_id"))
        return QStringLiteral("inventory_items");
    if (table == QLatin1String("hydraulic_equipment") && field == QLatin1String("power_unit_id"))
        return QStringLiteral("hydraulic_equipment");
    return {};
}

// Per table, local id -> shared id.
using SharedChangeIds = QHash<QString, QHash<qint64, QString>>;

class SharedChangeBuilder {
public:
    // The builder keeps a reference to the known records, not a copy, so they must outlive it.
    explicit SharedChangeBuilder(const SharedRecordsKnown& known) : m_known(known) {}

    std::vector<SharedChange> build(const SharedTablesRead& before, const SharedTablesRead& after)
    {
        // This has to finish before any table is compared: a row may refer to a table that comes
        // later in the schema, or to a later row of its own table.
        nameReferencedRows(after);
        std::vector<SharedChange> changes;
        // Both reads are matched to the schema by position alone, so they must hold its tables in
        // this order, as readSharedTables returns them.
        const std::vector<SharedBoatTable>& tables = sharedBoatSchema().tables();
        for (size_t t = 0; t < tables.size(); ++t)
            compareTable(tables[t], before[t], after[t], changes);
        return changes;
    }

private:
    // The shared ids a reference may name after the write, and before it: the rows of the
    // referenced tables, each its record's id or, for a new row, a new request id's identity.
    void nameReferencedRows(const SharedTablesRead& after)
    {
        for (const SharedTableRows& rows : after) {
            if (!isReferenced(rows.table))
                continue;
            const std::map<qint64, JsonValue>* records = recordsOf(rows.table);
            // This reference stays valid through the loop because sharedIdAfter writes to
            // m_requestIds, a different hash.
            QHash<qint64, QString>& ids = m_idsAfter[rows.table];
            for (qint64 id : rows.ids)
                ids.insert(id, sharedIdAfter(rows.table, records, id));
            // The ids before the write come from the known records alone, so a row without a
            // record has none here.
            QHash<qint64, QString>& known = m_idsBefore[rows.table];
            if (records) {
                for (const auto& [id, record] : *records)
                    known.insert(id, record.value(QStringLiteral("id")).toString());
            }
        }
    }

    // Must accept the same tables that sharedChangeReferenceTable can return. One missing here
    // would have no ids, and every non-null reference to it would throw.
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
        const QString requestId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The request id is kept because the create message must carry the very one from which the
        // identity below was derived; another draw would give an identity that no reference uses.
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
                                    const SharedChangeIds& ids) const
    {
        std::vector<JsonValue> fields;
        fields.reserve(values.size());
        for (size_t f = 0; f < values.size(); ++f) {
            const SharedBoatField& field = table.fields[f];
            const SqlValue& value = values[f];
            const QString referenced = sharedChangeReferenceTable(table.key, field.key);
            if (referenced.isEmpty()) {
                // A NULL in a plain field goes out as the schema's default, so a column the local
                // table lacks, read as NULL, is sent as that default too.
                fields.push_back(value.isNull() ? field.defaultValue : JsonValue::fromSqlValue(value));
            } else if (value.isNull()) {
                // A reference can be NULL locally although the shared record names something.
                // Sending the kept id means that editing another field of the row does not blank
                // that link.
                const QString kept = m_known.unresolved.value(table.key).value(localId).value(field.key);
                fields.push_back(kept.isEmpty() ? JsonValue() : JsonValue(kept));
            } else {
                const QString sharedId = ids.value(referenced).value(value.toInt());
                // An id not in the map yields an empty string, so a reference to a removed or
                // unknown row stops the build instead of going out empty.
                if (sharedId.isEmpty())
                    throw StateError(kSharedChangeReferenceMissing);
                fields.push_back(sharedId);
            }
        }
        return fields;
    }

    // Checks an unchanged row without building its data. If a movement still has item_id 7 but row
    // 7 was deleted by the write, its values compare equal and yet this throws; a NULL reference
    // passes.
    void requireReferences(const SharedBoatTable& table, const std::vector<SqlValue>& values) const
    {
        for (size_t f = 0; f < values.size(); ++f) {
            const QString referenced = sharedChangeReferenceTable(table.key, table.fields[f].key);
            if (!referenced.isEmpty() && !values[f].isNull() && !m_idsAfter.value(referenced).contains(values[f].toInt()))
                throw StateError(kSharedChangeReferenceMissing);
        }
    }

    static JsonValue dataOf(const SharedBoatTable& table, const std::vector<JsonValue>& fields)
    {
        // Values and schema fields are joined by position, so the list must come from fieldsOf for
        // the same table.
        JsonValue data = JsonValue::object();
        for (size_t f = 0; f < fields.size(); ++f)
            data.insert(table.fields[f].key, fields[f]);
        return data;
    }

    // Both reads are in id order, so one walk pairs the rows up.
    void compareTable(const SharedBoatTable& table, const SharedTableRows& before, const SharedTableRows& after,
                      std::vector<SharedChange>& changes)
    {
        const std::map<qint64, JsonValue>* records = recordsOf(table.key);
        // Positions in the after read, not ids. New rows wait here so that a table's creates
        // follow its deletes and updates.
        std::vector<size_t> created;
        size_t a = 0;
        // With ids 1, 2, 4 before and 1, 3, 4, 5 after: 1 pairs up, 2 is a delete, 3 is set aside
        // as new, 4 pairs up, and 5 is left for the loop after this one.
        for (size_t b = 0; b < before.ids.size(); ++b) {
            const qint64 id = before.ids[b];
            for (; a < after.ids.size() && after.ids[a] < id; ++a)
                created.push_back(a);
            const auto record = records ? records->find(id) : std::map<qint64, JsonValue>::const_iterator();
            // The null test must stay first, as the iterator made without records belongs to no
            // map and may not be compared.
            if (!records || record == records->end())
                throw StateError(kSharedChangeNotShared);
            // The end test guards the index: once the after rows run out, each remaining before
            // row is a delete.
            if (a == after.ids.size() || after.ids[a] != id) {
                changes.push_back(change(table, QStringLiteral("delete"), id, JsonValue(), &record->second));
                continue;
            }
            const std::vector<SqlValue>& was = before.values[b];
            // The step past the matched row happens here, ahead of the two early continues, so
            // that each way out leaves the walk at the next after row.
            const std::vector<SqlValue>& now = after.values[a++];
            if (was == now) {
                // The same values name the same records, unless the write removed one of them.
                requireReferences(table, now);
                continue;
            }
            const std::vector<JsonValue> fieldsAfter = fieldsOf(table, id, now, m_idsAfter);
            // Stored values can differ while the shared data does not, for example when a NULL is
            // replaced by the field's default. Such a row needs no message.
            if (fieldsOf(table, id, was, m_idsBefore) == fieldsAfter)
                continue;
            // An update carries all the fields of the row, not just those that changed.
            changes.push_back(change(table, QStringLiteral("update"), id, dataOf(table, fieldsAfter), &record->second));
        }
        for (; a < after.ids.size(); ++a)
            created.push_back(a);
        for (size_t index : created) {
            const qint64 id = after.ids[index];
            // A row new to the table must not have a local id already mapped to a shared record,
            // or two records would claim one row.
            if (m_known.localIds.isMapped(table.key, id))
                throw StateError(kSharedChangeIdTaken);
            // New rows of the referenced tables got their request id at the start and must keep
            // it, since references already use its identity. Other tables draw theirs now; the
            // call is made for that effect and its result is dropped.
            if (!m_requestIds.value(table.key).contains(id))
                sharedIdAfter(table.key, records, id);
            changes.push_back(change(table, QStringLiteral("create"), id, dataOf(table, fieldsOf(table, id, after.values[index], m_idsAfter)),
                                     nullptr));
        }
    }

    SharedChange change(const SharedBoatTable& table, const QString& action, qint64 localId, JsonValue data,
                        const JsonValue* record) const
    {
        // The data is copied into the change first and moved into the message further down; the
        // other way round, the change would be left with a moved-from value.
        SharedChange made{table.key, table.module, action, localId, data, JsonValue::object()};
        made.wire.insert(QStringLiteral("table"), table.key);
        made.wire.insert(QStringLiteral("action"), action);
        made.wire.insert(QStringLiteral("data"), std::move(data));
        // A known record is named by its id and the revision last seen. A new row has neither and
        // sends its request id, which must have been drawn by now, as a missing one would be read
        // as an empty string.
        if (record) {
            made.wire.insert(QStringLiteral("recordId"), record->value(QStringLiteral("id")));
            made.wire.insert(QStringLiteral("revision"), record->value(QStringLiteral("revision")));
        } else {
            made.wire.insert(QStringLiteral("requestId"), m_requestIds.value(table.key).value(localId));
        }
        return made;
    }

    const SharedRecordsKnown& m_known;
    SharedChangeIds m_idsBefore;
    SharedChangeIds m_idsAfter;
    SharedChangeIds m_requestIds;
};

} // namespace

SharedTablesRead readSharedTables(Database& db)
{
    SharedTablesRead read;
    for (const SharedBoatTable& table : sharedBoatSchema().tables()) {
        const QStringList columns = db.tableColumns(table.key);
        QStringList selected{QStringLiteral("id")};
        // A column the local table lacks is selected as NULL under its name. With fields a and b
        // but no column b, the query reads id, a, NULL AS b, so each row still has one value per
        // schema field.
        for (const SharedBoatField& field : table.fields)
            selected << (columns.contains(field.key) ? Database::quoteIdentifier(field.key)
                                                     : QStringLiteral("NULL AS ") + Database::quoteIdentifier(field.key));
        SharedTableRows rows{table.key, {}, {}};
        // The order by id is what the pairing walk depends on; unsorted rows would show up as
        // false deletes and creates.
        Statement statement(db, QStringLiteral("SELECT ") + selected.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                                    + Database::quoteIdentifier(table.key) + QStringLiteral(" ORDER BY id"));
        const int fields = int(table.fields.size());
        while (statement.step()) {
            rows.ids.push_back(statement.columnInt(0));
            std::vector<SqlValue> values;
            values.reserve(size_t(fields));
            // Column 0 is the id, so the schema's first field sits in column 1 and the last in
            // column number fields.
            for (int f = 1; f <= fields; ++f)
                values.push_back(statement.column(f));
            rows.values.push_back(std::move(values));
        }
        read.push_back(std::move(rows));
    }
    return read;
}

QString sharedRecordIdentity(const QString& requestId)
{
    // The same request id always gives the same identity, so a reference can name a new row before
    // its record exists. SHA-256 gives 64 hex digits; the first 40 after "r_" make an id of 42
    // characters.
    const QByteArray digest = QCryptographicHash::hash(requestId.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("r_") + QString::fromLatin1(digest.left(40));
}

std::vector<SharedChange> sharedChanges(const SharedTablesRead& before, const SharedTablesRead& after,
                                        const SharedRecordsKnown& known)
{
    return SharedChangeBuilder(known).build(before, after);
}

} // namespace pelorin
