#pragma once

#include "cloud/cloud_json.h"
#include "cloud/cloud_store.h"
#include "cloud/functions/crew_charter_meters.h"
#include "cloud/verified_caller.h"

namespace pelorin::cloud {

// crewAccess getSharedBoat {"boatId", "previewMemberId"?, "includeCharterMeters"?}:
// {"boat": {"id", "name", "owner", "permissions", "profile", "profileRevision",
// "previewMemberId"}, "tables": [{"key", "el", "en"}], "charterMeters"}, for the owner or a
// member, or as an active member for the owner or an administrator (then "owner" is false and
// the rights are the member's). "permissions" holds the 35 keys in map order; "tables" the
// tables those rights may read, in schema order (every table for the owner); "charterMeters"
// the published readings when asked for and readable (owner or engine_fuel.read), else empty.
class CrewSharedBoat {
public:
    CrewSharedBoat(CloudStore& store, CrewCharterMeters& charterMeters) : m_store(store), m_charterMeters(charterMeters)
    {
    }

    Json get(const VerifiedCaller& caller, const Json& data);

private:
    CloudStore& m_store;
    CrewCharterMeters& m_charterMeters;
};

} // namespace pelorin::cloud
