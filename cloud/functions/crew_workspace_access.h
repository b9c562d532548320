#pragma once

#include "cloud/cloud_json.h"
#include "cloud/verified_caller.h"

#include <QString>
#include <string>

namespace pelorin {
class Database;
}

namespace pelorin::cloud {

// What one call may do in one workspace, decided from the verified token and the stored member
// map: the owner may do everything, a member what its map grants exactly true.
struct CrewWorkspaceAccess {
    QString workspaceId;
    QString name;
    bool owner = false;
    bool captain = false; // a member with role captain: manages the crew beside the owner
    Json permissions = Json::object(); // the member's stored map
    QString previewMemberId; // set when an owner or administrator reads as that member

    bool can(const std::string& key) const;
    // Throws PERMISSION_DENIED unless can(key).
    void require(const std::string& key) const;
    // The 35 keys in map order, each true or false: all true for the owner.
    Json permissionMap() const;
};

// The caller's own access to the workspace. A stranger, and a member whose access was revoked,
// get NOT_FOUND "Shared boat not found.", whatever they send.
CrewWorkspaceAccess crewCallerAccess(Database& db, const QString& workspaceId, const VerifiedCaller& caller);

// For reads: the caller's access, or with data's previewMemberId the access of that active
// member, which only the owner or an administrator may take. An administrator who is neither
// owner nor member reads only this way.
CrewWorkspaceAccess crewReadAccess(Database& db, const QString& workspaceId, const VerifiedCaller& caller,
                                   const Json& data);

// The caller manages the crew (the owner or a captain): strangers get NOT_FOUND, crew
// PERMISSION_DENIED.
CrewWorkspaceAccess crewManagerAccess(Database& db, const QString& workspaceId, const VerifiedCaller& caller);

// The caller owns the workspace: strangers get NOT_FOUND, members PERMISSION_DENIED.
CrewWorkspaceAccess crewOwnerAccess(Database& db, const QString& workspaceId, const VerifiedCaller& caller);

} // namespace pelorin::cloud
