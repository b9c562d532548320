#pragma once

#include "app/core/json_value.h"

#include <vector>

namespace pelorin {

// The rows of a crew answer's list, each copied as an object. FormatError when the value is
// not a list or one of its items is not an object.
std::vector<JsonValue> sharedRows(const JsonValue& value);

} // namespace pelorin
