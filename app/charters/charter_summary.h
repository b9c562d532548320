#pragma once

#include "app/core/row.h"

#include <QString>
#include <optional>

namespace pelorin {

// What a charter card and the screens it opens go by. A NULL text reads as empty; a boat id
// held as text counts by its number.
struct CharterSummary {
    QString uuid;
    std::optional<qint64> boatId; // none when not stored
    QString customerName;
    QString startDate; // as stored, normally "YYYY-MM-DD"
    QString endDate;
    std::optional<QString> usageType; // none when not stored, which counts as a charter
    // The charter's length; what is not stored, or not a number, reads as 0.
    qint64 charterDays = 0;
    double charterHours = 0;

    // A charter proper rather than private use or an empty run.
    bool isCharterUse() const { return !usageType || *usageType == QLatin1String("charter"); }
    // Kept in hours: no whole day, some hours.
    bool isSingleDay() const { return charterDays == 0 && charterHours > 0; }

    static CharterSummary fromRow(const Row& row);
};

} // namespace pelorin
