#pragma once

#include "app/core/json_value.h"
#include "app/core/row.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace pelorin {

// The shared ids a refresh read, per table, each with the local row id it was given: what a
// reference may name in the projection.
using SharedIdsRead = QHash<QString, QHash<QString, qint64>>;

// The records of a listing's answer, moved out of it; FormatError as sharedRows gives it for
// anything but a list of objects.
std::vector<JsonValue> sharedProjectionRecords(JsonValue records);

// One shared record as a row of the projection.
struct SharedProjectionRow {
    Row row;
    // Reference columns whose record was not read (the member may not read its table): the
    // column is NULL and the shared id waits here, so an edit of the row can send it back.
    QHash<QString, QString> unresolved;
};

// The projection rows of the records ({id, revision, data, attachment}) of one table whose
// columns are `columns`: the data keys that are columns, references translated to local ids,
// `id` the local id, the attachment's name on documents only, and where the table has them
// boat_id 1, uuid the shared id and both time stamps `now`.
// The records of a table nearly always bring their data keys in one order: each order is
// worked out once, and its rows share one column list, which an insert prepared for it takes.
class SharedProjectionRows {
public:
    SharedProjectionRows(QString table, QStringList columns);

    SharedProjectionRow row(const JsonValue& record, qint64 localId, const SharedIdsRead& read, const QString& now);

private:
    // Where each value of a row of one data key order goes: a slot of the row, or -1.
    struct Layout {
        std::vector<QString> dataKeys;
        bool attachment = false; // whether the record's attachment is an object
        QStringList names;
        std::vector<int> slotOfMember;
        struct Reference {
            QString column;
            QString table;
            int slot;
            int member;
        };
        std::vector<Reference> references;
        int idSlot = -1;
        int attachmentSlot = -1;
        int boatSlot = -1;
        int uuidSlot = -1;
        int createdSlot = -1;
        int updatedSlot = -1;
    };

    const Layout& layoutFor(const JsonValue::Members& data, bool attachment);
    Layout makeLayout(const JsonValue::Members& data, bool attachment) const;

    QString m_table;
    QStringList m_columns;
    std::vector<Layout> m_layouts;
    std::size_t m_last = 0;
};

} // namespace pelorin
