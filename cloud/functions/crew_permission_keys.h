#pragma once

#include <string_view>

namespace pelorin::cloud {

// The 35 permission keys a crew permission map may hold: "directory.read", the four actions of
// the eight other modules, "documents.download" and "data.export".
bool isCrewPermissionKey(std::string_view key);

} // namespace pelorin::cloud
