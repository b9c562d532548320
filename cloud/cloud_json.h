#pragma once

#include <nlohmann/json.hpp>

namespace pelorin::cloud {

// The server's JSON value: members keep the order they were written in.
using Json = nlohmann::ordered_json;

} // namespace pelorin::cloud
