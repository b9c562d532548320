#pragma once

#include "cloud/cloud_json.h"
#include "cloud/cloud_store.h"
#include "cloud/verified_caller.h"

namespace pelorin::cloud {

// crewAccess roster {"boatId"}: who is in a workspace. Only its owner and its members may read
// it; anyone else, a revoked member too, gets NOT_FOUND whether or not the workspace exists.
// - members: the owner first ({"id": uid, "role": "owner", "active": true}), then each member
//   in the order they joined: "id" (uid), "role", "active", "crewTitle", "customCrewTitle",
//   "permissions", the contact fields ("email", "firstName", "lastName", "phone"; null when not
//   given) and "revision". A member who is neither the owner nor a captain sees the others only
//   by "id", "firstName", "lastName", "email", "role", "crewTitle", "customCrewTitle" and
//   "active", and their own entry whole.
// - invites: the pending invitations with the same fields, "id" the invitation's and "active"
//   false; only the owner and captains see them, since they carry the contact details of people
//   who have not joined.
class CrewRoster {
public:
    explicit CrewRoster(CloudStore& store) : m_store(store) { }

    Json roster(const VerifiedCaller& caller, const Json& data);

private:
    CloudStore& m_store;
};

} // namespace pelorin::cloud
