#pragma once

#include "cloud/cloud_json.h"
#include "cloud/cloud_store.h"
#include "cloud/verified_caller.h"

#include <QString>

namespace pelorin {
class Database;
}

namespace pelorin::cloud {

// crewAccess publishCharterMeters {"boatId", "localBoatUuid", "readings"}: {}. The owner's
// complete set of charter check-in and check-out meter readings of the boat the workspace was
// made from; each publish replaces the set before. Refused unless the caller owns the workspace
// (strangers get NOT_FOUND, members PERMISSION_DENIED), localBoatUuid is the workspace's own,
// and every reading is {"engine_key": short text, "hours": finite number >= 0, "recorded_at":
// ISO-8601 text, "source": "checkin" or "checkout"}, at most kMaxReadings of them.
class CrewCharterMeters {
public:
    static constexpr std::size_t kMaxReadings = 2000;
    static constexpr int kMaxEngineKeyLength = 40;

    explicit CrewCharterMeters(CloudStore& store);

    Json publish(const VerifiedCaller& caller, const Json& data);
    // The latest published set, an empty array when none.
    Json readings(const QString& workspaceId);

    static void forgetWorkspace(Database& db, const QString& workspaceId);

private:
    CloudStore& m_store;
};

} // namespace pelorin::cloud
