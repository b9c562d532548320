#pragma once

#include "cloud/cloud_json.h"
#include "cloud/cloud_store.h"
#include "cloud/verified_caller.h"

#include <QString>

namespace pelorin {
class Database;
}

namespace pelorin::cloud {

// A workspace's boat profile: the shared boat particulars with a revision (0 before the first).
// - publishProfile {"boatId", "profile"}: {"revision"}; the owner only. Takes only the vessel
//   particulars every member may read (checkedPublishedProfile) and replaces only those.
// - updateProfile {"boatId", "revision", "name", "profile"}: {"revision"}; needs
//   configuration.update and the current revision; renames the workspace (1 to 200 characters).
//   Its profile is the shared boat's row form without its own keys (checkedBoatProfile) and
//   replaces the one before.
// A profile stored before it held every column is read as it was kept.
class CrewBoatProfile {
public:
    explicit CrewBoatProfile(CloudStore& store);

    Json publish(const VerifiedCaller& caller, const Json& data);
    Json update(const VerifiedCaller& caller, const Json& data);

    // {"profile", "profileRevision"} of the workspace: an empty profile and 0 before the first.
    static Json stored(Database& db, const QString& workspaceId);
    static void forgetWorkspace(Database& db, const QString& workspaceId);

private:
    CloudStore& m_store;
};

} // namespace pelorin::cloud
