/*
 * Turns shared records into rows for the local projection tables. The first record with a given
 * order of data keys has makeLayout() work out which slot of the row each value takes; layoutFor()
 * finds that layout again for later records, and row() only fills the slots. row() writes in a
 * fixed order: plain data, then references translated to local ids, then the values set locally,
 * which replace data of the same column. The layouts belong to one table and its columns, so each
 * table needs its own object.
 */
#include "app/sharing/shared_projection_rows.h"

#include "app/crew/shared_rows.h"

#include <algorithm>

namespace pelorin {

namespace {

// Reference columns and the table whose record they name.
struct SharedProjectionReference {
    const char* column;
    const char* table;
};

constexpr SharedProjectionReference kSharedProjectionReferences[] = {
    {"item_id", "inventory_items"},
    {"power_unit_id", "hydraulic_equipment"},
};

// row() binds a reference to this when a record has no data object, so it has to outlive the call.
const JsonValue::Members kSharedProjectionNoData;

} // namespace

// A proper list of objects gives up its items without copying; anything else goes to sharedRows(),
// which raises the error.
std::vector<JsonValue> sharedProjectionRecords(JsonValue records)
{
    const bool rows = records.isArray()
        && std::all_of(records.items().begin(), records.items().end(),
                       [](const JsonValue& record) { return record.isObject(); });
    return rows ? records.takeItems() : sharedRows(records);
}

SharedProjectionRows::SharedProjectionRows(QString table, QStringList columns)
    : m_table(std::move(table)), m_columns(std::move(columns))
{
}

// For data keys item_id, quantity and note, where note is not a column, the names become item_id,
// quantity, id and slotOfMember becomes 0, 1, -1. Further fixed columns the table has follow after
// id.
SharedProjectionRows::Layout SharedProjectionRows::makeLayout(const JsonValue::Members& data, bool attachment) const
{
    Layout layout;
    layout.attachment = attachment;
    // A column already present keeps its slot, so a data key such as uuid and the fixed column of
    // that name share one, and no column is listed twice.
    const auto slotOf = [&layout](const QString& column) {
        const qsizetype at = layout.names.indexOf(column);
        if (at >= 0)
            return int(at);
        layout.names.append(column);
        return int(layout.names.size() - 1);
    };
    for (const auto& [key, value] : data) {
        layout.dataKeys.push_back(key);
        layout.slotOfMember.push_back(m_columns.contains(key) ? slotOf(key) : -1);
    }
    for (const SharedProjectionReference& reference : kSharedProjectionReferences) {
        const QString column = QString::fromLatin1(reference.column);
        const qsizetype slot = layout.names.indexOf(column);
        if (slot < 0)
            continue;
        // The member index is kept beside the slot because row() needs the original JSON value
        // after the slot has been filled with its SQL form.
        const auto member = std::find(layout.dataKeys.begin(), layout.dataKeys.end(), column);
        layout.references.push_back(
            {column, QString::fromLatin1(reference.table), int(slot), int(member - layout.dataKeys.begin())});
    }
    // The id is added without asking m_columns, so idSlot is always valid; the optional slots
    // below stay -1 when their column is missing, and row() skips them.
    layout.idSlot = slotOf(QStringLiteral("id"));
    if (m_table == QLatin1String("document_records") && attachment
        && m_columns.contains(QStringLiteral("attachment_name")))
        layout.attachmentSlot = slotOf(QStringLiteral("attachment_name"));
    const std::pair<const char*, int*> fixed[] = {{"boat_id", &layout.boatSlot},
                                                  {"uuid", &layout.uuidSlot},
                                                  {"created_at", &layout.createdSlot},
                                                  {"updated_at", &layout.updatedSlot}};
    for (const auto& [column, slot] : fixed) {
        if (m_columns.contains(QString::fromLatin1(column)))
            *slot = slotOf(QString::fromLatin1(column));
    }
    return layout;
}

// The returned reference points into m_layouts and holds only until a later call adds a layout;
// row() uses it within a single call. Keys are compared in order, so a, b and b, a make two
// layouts, and the attachment flag counts too because it can add a column.
const SharedProjectionRows::Layout& SharedProjectionRows::layoutFor(const JsonValue::Members& data, bool attachment)
{
    const auto fits = [&](const Layout& layout) {
        if (layout.attachment != attachment || layout.dataKeys.size() != data.size())
            return false;
        for (std::size_t i = 0; i < data.size(); ++i) {
            if (data[i].first != layout.dataKeys[i])
                return false;
        }
        return true;
    };
    // The last order used first: most records bring the one before them.
    if (m_last < m_layouts.size() && fits(m_layouts[m_last]))
        return m_layouts[m_last];
    for (std::size_t i = 0; i < m_layouts.size(); ++i) {
        if (fits(m_layouts[i])) {
            m_last = i;
            return m_layouts[i];
        }
    }
    m_layouts.push_back(makeLayout(data, attachment));
    m_last = m_layouts.size() - 1;
    return m_layouts.back();
}

SharedProjectionRow SharedProjectionRows::row(const JsonValue& record, qint64 localId, const SharedIdsRead& read,
                                              const QString& now)
{
    const JsonValue* dataValue = record.find(QStringLiteral("data"));
    const JsonValue::Members& data = dataValue && dataValue->isObject() ? dataValue->members()
                                                                        : kSharedProjectionNoData;
    const JsonValue* attachment = record.find(QStringLiteral("attachment"));
    const Layout& layout = layoutFor(data, attachment && attachment->isObject());

    SharedProjectionRow result;
    std::vector<SqlValue> values(std::size_t(layout.names.size()));
    for (std::size_t m = 0; m < data.size(); ++m) {
        if (layout.slotOfMember[m] >= 0)
            values[std::size_t(layout.slotOfMember[m])] = data[m].second.toSqlValue();
    }
    for (const Layout::Reference& reference : layout.references) {
        SqlValue& value = values[std::size_t(reference.slot)];
        // A reference that is null in the data stays NULL and is not noted as unresolved, which
        // keeps "refers to nothing" apart from "refers to a record that was not read".
        if (value.isNull())
            continue;
        const JsonValue& named = data[std::size_t(reference.member)].second;
        const QString sharedId = named.isString() ? named.toString() : QString();
        const auto ids = read.constFind(reference.table);
        const qint64 local = ids == read.constEnd() ? 0 : ids->value(sharedId, 0);
        // If the read ids of inventory_items hold a7 as 12, an item_id of a7 becomes 12; an
        // item_id of b3, not among them, becomes NULL and is kept in unresolved as b3.
        if (local > 0) {
            value = SqlValue(local);
        } else {
            value = SqlValue();
            result.unresolved.insert(reference.column, sharedId);
        }
    }
    values[std::size_t(layout.idSlot)] = SqlValue(localId);
    // This slot exists only in layouts made for an attachment object, and layoutFor() matches on
    // that flag, so the pointer cannot be null here.
    if (layout.attachmentSlot >= 0)
        values[std::size_t(layout.attachmentSlot)] = attachment->value(QStringLiteral("name")).toSqlValue();
    // The same fixed id that SharedProjectionStore::updateBoat() writes to.
    if (layout.boatSlot >= 0)
        values[std::size_t(layout.boatSlot)] = SqlValue(qint64(1));
    // The refresh gave the record its local id by its shared id, so the id is a string.
    if (layout.uuidSlot >= 0)
        values[std::size_t(layout.uuidSlot)] = SqlValue(record.find(QStringLiteral("id"))->toString());
    if (layout.createdSlot >= 0)
        values[std::size_t(layout.createdSlot)] = SqlValue(now);
    if (layout.updatedSlot >= 0)
        values[std::size_t(layout.updatedSlot)] = SqlValue(now);
    result.row = Row(layout.names, std::move(values));
    return result;
}

} // namespace pelorin
