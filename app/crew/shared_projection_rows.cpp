/*
 * Builds one projection row from one shared record in three passes over the same Row. Data keys
 * that match columns are copied first, then reference columns are rewritten from shared ids to
 * local row ids, and last come the values the projection fixes itself. The order matters, because
 * a later pass overwrites what the record's data put under the same column.
 */
#include "app/crew/shared_projection_rows.h"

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

} // namespace

SharedProjectionRow sharedProjectionRow(const QString& table, const QStringList& columns, const JsonValue& record,
                                        qint64 localId, const SharedIdsRead& read, const QString& now)
{
    SharedProjectionRow result;
    const JsonValue data = record.value(QStringLiteral("data"));
    if (data.isObject()) {
        for (const auto& [key, value] : data.members()) {
            if (columns.contains(key))
                result.row.set(key, value.toSqlValue());
        }
    }
    for (const SharedProjectionReference& reference : kSharedProjectionReferences) {
        const QString column = QString::fromLatin1(reference.column);
        // A reference the record omits or holds as NULL stays as it is and is not listed as
        // unresolved.
        if (!result.row.contains(column) || result.row.value(column).isNull())
            continue;
        const QString sharedId = data.value(column).isString() ? data.value(column).toString() : QString();
        // Local ids start above 0 here, so 0 stands for an unread table as well as an unread
        // record.
        const qint64 local = read.value(QString::fromLatin1(reference.table)).value(sharedId, 0);
        if (local > 0) {
            result.row.set(column, SqlValue(local));
        } else {
            // The shared id must not stay in the column, where it would pass for a local row id.
            result.row.set(column, SqlValue());
            result.unresolved.insert(column, sharedId);
        }
    }
    // Set after the data copy, so an id inside the data cannot replace the local one.
    result.row.set(QStringLiteral("id"), SqlValue(localId));
    const JsonValue attachment = record.value(QStringLiteral("attachment"));
    if (table == QLatin1String("document_records") && attachment.isObject() && columns.contains(QStringLiteral("attachment_name")))
        result.row.set(QStringLiteral("attachment_name"), attachment.value(QStringLiteral("name")).toSqlValue());
    const QString sharedId = record.value(QStringLiteral("id")).toString();
    const std::pair<const char*, SqlValue> fixed[] = {
        {"boat_id", SqlValue(qint64(1))}, {"uuid", SqlValue(sharedId)}, {"created_at", SqlValue(now)}, {"updated_at", SqlValue(now)}};
    for (const auto& [column, value] : fixed) {
        // A table without one of these columns simply goes without it.
        if (columns.contains(QString::fromLatin1(column)))
            result.row.set(QString::fromLatin1(column), value);
    }
    return result;
}

} // namespace pelorin
