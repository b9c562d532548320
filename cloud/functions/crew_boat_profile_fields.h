#pragma once

#include "cloud/cloud_json.h"

#include <cstddef>
#include <string>
#include <vector>

namespace pelorin::cloud {

// The longest text a boat profile field may hold, in characters.
constexpr std::size_t kMaxBoatProfileTextLength = 1000;

enum class BoatProfileType { Text, Integer, Real };

// One column of a boat's row form that a workspace profile keeps.
struct BoatProfileField {
    std::string key;
    BoatProfileType type = BoatProfileType::Text;
};

// The columns of the application's boats table that a workspace profile keeps, in table order:
// every column but id, uuid, name (the workspace's own), created_at, updated_at and
// calendar_event_id, which belong to each copy of the boat.
const std::vector<BoatProfileField>& boatProfileFields();

// The profile of an update in table order: an object of only those columns, each of the
// column's type (a text of at most kMaxBoatProfileTextLength characters, a whole number, a
// finite number) or null. Refused with INVALID_ARGUMENT naming the key (its first 100
// characters: the key is the caller's).
Json checkedBoatProfile(const Json& given);

// The profile of a publish: as checkedBoatProfile, but only the vessel particulars every member
// may read (the schema's profile keys). The owner's own details never travel with a publish.
Json checkedPublishedProfile(const Json& given);

// The stored profile with the keys of given put in: every other key keeps what was saved.
// Known columns in table order, then any key a profile from before kept.
Json mergedBoatProfile(const Json& stored, const Json& given);

} // namespace pelorin::cloud
