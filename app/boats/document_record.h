#pragma once

#include "app/core/row.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace pelorin {

// One stored document record as its details screen shows it: the field values as the form
// shows them (a whole real keeps its ".0"), the dates as read, and the attachment's texts,
// which count only when stored as text.
struct DocumentRecord {
    QString quantity;
    QString cost;
    QString companyName;
    QString phone;
    QString email;
    QString notes;
    std::optional<QDateTime> issueDate;
    std::optional<QDateTime> expiryDate;
    bool noExpiry = false; // only an integer 1
    std::optional<QString> attachmentPath;
    std::optional<QString> attachmentName;
    std::optional<QString> attachmentType;

    static DocumentRecord fromRow(const Row& row);
};

} // namespace pelorin
