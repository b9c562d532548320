#pragma once

#include "app/store/database.h"
#include "app/core/row.h"

namespace pelorin::test {

// A boat row with timestamps the boat record can read.
inline qint64 addDashboardBoat(Database& db, const QString& uuid)
{
    return db.insert(QStringLiteral("boats"),
                     Row{{"uuid", uuid},
                         {"name", "Boat " + uuid},
                         {"created_at", "2025-03-14T09:26:53.589"},
                         {"updated_at", "2025-03-14T09:26:53.589"}});
}

} // namespace pelorin::test
