#pragma once

#include "app/core/row.h"

#include <QString>
#include <optional>

namespace pelorin {

class Database;

// The boats' usage rows (boat_usage_settings, one per boat) and the company names the fleet
// shows beside them, over the executor given. Account tables only.
class BoatUsageStore {
public:
    BoatUsageStore() = delete;

    // The boat's row; none when it has none.
    static std::optional<Row> usage(Database& db, qint64 boatId);
    // Replaces the boat's row.
    static void save(Database& db, qint64 boatId, const QString& legalStatus, bool crewed, bool bareboat,
                     const QString& updatedAt);
    // boat_id, crewed_enabled, bareboat_enabled of every boat used commercially.
    static Rows commercialModes(Database& db);
    // boat_id and the name of the company of every linked boat.
    static Rows companyNames(Database& db);
};

} // namespace pelorin
