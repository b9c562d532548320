#pragma once

#include "app/core/row.h"

#include <QString>
#include <optional>

namespace pelorin {

// One crew task with its due state, as getTasksWithStatus gives it. Values that may be missing
// stay optional: a NULL name falls back to the task key, while an empty one is shown as it is.
struct CrewTask {
    QString taskKey;
    std::optional<QString> nameEl;
    std::optional<QString> nameEn;
    QString roleEl;
    QString roleEn;
    QString descriptionEl;
    QString descriptionEn;
    std::optional<QString> category;
    std::optional<QString> status;
    bool isCustom = false;
    std::optional<qint64> daysLeft;
    std::optional<QString> lastCompletedAt;
    std::optional<QString> nextDue;

    static CrewTask fromRow(const Row& row);
};

} // namespace pelorin
