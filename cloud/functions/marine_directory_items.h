#pragma once

#include "cloud/cloud_json.h"
#include "cloud/verified_caller.h"

#include <QString>
#include <optional>
#include <string>

namespace pelorin::cloud {

// The member reading shared by the public services and the advertisements: both keep
// administrator-made items of capped texts and flags.

struct MarineTextMember {
    const char* key; // the item's member
    const char* column; // its column
    int maxLength; // in UTF-16 units
};

// Throws PERMISSION_DENIED unless the caller's token carries pelorinAdmin as the boolean true.
void requireMarineAdministrator(const VerifiedCaller& caller);

// The operation's name, or "" when data has none; INVALID_ARGUMENT when data is no object.
std::string marineOperation(const Json& data);

// data["item"] as an object, else INVALID_ARGUMENT.
const Json& marineItem(const Json& data);

// A missing or null member is the empty text; another kind or a text over its cap is refused.
QString marineText(const Json& item, const MarineTextMember& member);

// A missing or null member gives fallback; anything but a boolean is refused.
bool marineFlag(const Json& item, const char* key, bool fallback);

// The item's "id" when it has one: nullopt when missing, null or ""; refused when not a text
// or longer than 64.
std::optional<QString> marineItemId(const Json& item);

// data["id"]: a non-empty text of at most 64, else INVALID_ARGUMENT.
QString marineRequiredId(const Json& data);

// A new item's id: 32 random hex digits.
QString newMarineItemId();

} // namespace pelorin::cloud
