#pragma once

#include "cloud/cloud_json.h"

#include <QString>

namespace pelorin::cloud {

// A text member of a saved item: a missing or null member is the empty text; anything else that
// is no text, or is longer than maxLength UTF-16 units, is refused as "item.<key> …".
QString itemText(const Json& item, const char* key, int maxLength);

} // namespace pelorin::cloud
