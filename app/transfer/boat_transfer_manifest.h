#pragma once

#include "app/core/json_value.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace pelorin {

// The manifest at the head of a transfer file's payload.
struct BoatTransferManifest {
    static inline const QString kFormat = QStringLiteral("boatbackup");

    QString version;
    QString format = kFormat;
    QString appVersion = QStringLiteral("unknown");
    QDateTime createdAt; // UTC
    QString boatName;
    std::optional<QString> vesselType;
    std::vector<std::pair<QString, qint64>> tableCounts; // in member order
    qint64 attachmentCount = 0;

    // The members in the file's order; created_at as ISO-8601 UTC with milliseconds and "Z".
    JsonValue toJson() const;
    // FormatError for a missing version or boat name, another format or an unreadable
    // created_at, with the texts the import shows after its own prefix. A member of the wrong
    // JSON kind is not a format error: ArgumentError naming the member.
    static BoatTransferManifest fromJson(const JsonValue& object);

    qint64 totalCount() const;
};

} // namespace pelorin
