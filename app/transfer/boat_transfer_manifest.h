#pragma once

#include "app/core/errors.h"
#include "app/core/json_value.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace pelorin {

// A count in a manifest that no file can hold: past the integer range, alone or summed. Such a
// manifest was made by hand, so the file is treated as damaged rather than as another version.
class BoatTransferCountError : public FormatError {
public:
    using FormatError::FormatError;
};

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
    // JSON kind is not a format error: ArgumentError naming the member. A count outside the
    // integer range, or counts whose sum is, throw BoatTransferCountError.
    static BoatTransferManifest fromJson(const JsonValue& object);

    // BoatTransferCountError when the sum leaves the integer range.
    qint64 totalCount() const;
};

} // namespace pelorin
