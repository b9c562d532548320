#pragma once

#include "app/core/json_value.h"
#include "app/core/row.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace pelorin {

// The shared ids a refresh read, per table, each with the local row id it was given: what a
// reference may name in the projection.
using SharedIdsRead = QHash<QString, QHash<QString, qint64>>;

// One shared record as a row of the projection.
struct SharedProjectionRow {
    Row row;
    // Reference columns whose record was not read (the member may not read its table): the
    // column is NULL and the shared id waits here, so an edit of the row can send it back.
    QHash<QString, QString> unresolved;
};

// The projection row of one record ({id, revision, data, attachment}) of `table`, whose columns
// are `columns`: the data keys that are columns, references translated to local ids, `id` the
// local id, the attachment's name on documents only, and where the table has them boat_id 1,
// uuid the shared id and both time stamps `now`.
SharedProjectionRow sharedProjectionRow(const QString& table, const QStringList& columns, const JsonValue& record,
                                        qint64 localId, const SharedIdsRead& read, const QString& now);

} // namespace pelorin
