#pragma once

#include "app/core/row.h"

#include <QString>

namespace pelorin {

// A company as the finance pages' company pickers list it: a NULL name reads as empty.
struct CompanyChoice {
    qint64 id = 0;
    QString name;

    static CompanyChoice fromRow(const Row& row);
};

} // namespace pelorin
