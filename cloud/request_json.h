#pragma once

#include "cloud/cloud_json.h"

#include <string_view>

namespace pelorin::cloud {

// True unless the JSON text holds an object of more than maxJsonObjectMembers members, an array
// of more than maxJsonArrayValues values, or more than maxJsonValuesPerBody values in all. One
// pass that builds nothing; text that is not JSON passes (parsing refuses it).
bool jsonShapeWithin(std::string_view text);

// A request body as a Json value, or a discarded value when it is not JSON (as
// Json::parse(text, nullptr, false) gives). Json's own insert compares a new member with every
// earlier one, so a large object took time square in its size: this builds the same value
// (members in their written order, a repeated member's last value in its first place) in time
// linear in the text.
Json parseRequestJson(std::string_view text);

// Appends a member the object does not hold yet, in constant time (Json's own insert first
// looks through every member): for copying members of one object into a new one.
void appendNewMember(Json& object, std::string name, Json value);

} // namespace pelorin::cloud
