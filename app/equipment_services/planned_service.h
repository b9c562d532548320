#pragma once

#include "app/core/row.h"

#include <QString>
#include <optional>

namespace pelorin {

// One planned service of a boat (a `service_records` row) as its card, dialogs and rules read it.
// What may be missing stays optional, so a NULL interval or last service stays apart from 0.
struct PlannedService {
    QString serviceKey;
    std::optional<QString> category;
    std::optional<QString> engineKey;
    std::optional<QString> nameEl;
    std::optional<QString> nameEn;
    bool isCustom = false;
    std::optional<QString> lastServiceDate;
    std::optional<qint64> lastServiceHours;
    std::optional<qint64> intervalHours;
    std::optional<qint64> intervalMonths;
    std::optional<QString> metadata; // a battery's details as stored
    // The last provider's contact; empty when NULL.
    QString companyName;
    QString phone;
    QString email;

    static PlannedService fromRow(const Row& row);

    // The name of the language as stored, even when blank; nothing when NULL.
    const std::optional<QString>& name(const QString& language) const;
};

} // namespace pelorin
