#pragma once

#include "app/core/document_text.h"
#include "app/core/json_value.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace pelorin {

// A backup document's outline, read a member at a time so that the document is never held as
// one tree beside its bytes: each member's shape, the schema version, the report, the extra
// tables' shapes and the members asked for whole. A member given twice counts by its last
// value, as in a whole parse; a text that is not JSON throws the FormatError a parse gives it.
struct BackupOutline {
    // A list and its length, or not a list.
    struct Shape {
        bool list = false;
        qsizetype size = 0;
    };
    // Sees the document records as they are read: `begin` as each documentRecords list starts
    // (again for a member given twice), then `each` for every record of it.
    struct RecordReader {
        std::function<void()> begin;
        std::function<void(const JsonValue&)> each;
    };

    static BackupOutline read(const DocumentText& bytes, const QStringList& keep = {},
                              const std::optional<RecordReader>& records = std::nullopt);

    Shape member(const QString& key) const { return members.value(key); }

    bool object = false; // false for JSON of another kind, of which nothing else is taken
    QHash<QString, Shape> members;
    JsonValue version; // schemaVersion; null when absent
    std::optional<JsonValue> report; // backupReport
    bool menuObject = false; // additionalMenuTables is an object
    QHash<QString, Shape> menuTables;
    JsonValue kept = JsonValue::object(); // the members named in `keep`, whole
};

} // namespace pelorin
