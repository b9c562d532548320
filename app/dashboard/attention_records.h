#pragma once

#include "app/core/row.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace pelorin {

// The names a record may carry, in both languages; a NULL or binary value reads as empty.
struct AttentionNames {
    QString nameEl, nameEn, titleEl, titleEn, name, title, code, taskKey;

    static AttentionNames fromRow(const Row& row);
};

// A document or medical item as the attention list weighs it. Numbers are read leniently (a
// text-held "2,5" counts); an expiry that is not a calendar day is none.
struct ExpiringRecord {
    QString code;
    bool noExpiry = false; // stored as 1
    std::optional<QDate> expiry;
    std::optional<double> requiredQuantity;
    std::optional<double> quantity;
    AttentionNames names;

    static ExpiringRecord fromRow(const Row& row);
    static std::vector<ExpiringRecord> fromRows(const Rows& rows);
};

// A maintenance task with its worked-out status ("ok", "soon", "overdue", … in any case).
struct ServiceTaskStatus {
    QString taskKey;
    QString status;
    std::optional<double> daysLeft;
    AttentionNames names;

    static ServiceTaskStatus fromRow(const Row& row);
    static std::vector<ServiceTaskStatus> fromRows(const Rows& rows);
};

} // namespace pelorin
