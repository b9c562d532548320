#pragma once

#include "cloud/cloud_json.h"

#include <QString>

namespace pelorin::cloud {

// The longest text a crew argument may carry, in characters as a reader counts them.
constexpr int kMaxCrewTextLength = 200;

// A required text argument, trimmed; refused (INVALID_ARGUMENT) when missing, empty or too long.
QString crewTextArgument(const Json& data, const char* name);

// An optional name argument (a first or last name), trimmed; empty when absent, null or blank,
// refused like optionalCrewText and when it is not a readable name (control or direction
// characters, nothing that shows).
QString optionalCrewName(const Json& data, const char* name);

// An optional text argument, trimmed; empty when absent, null or blank, refused when not a text
// or too long.
QString optionalCrewText(const Json& data, const char* name);

// The revision a change was read at: a whole number, zero or more; refused (INVALID_ARGUMENT)
// otherwise.
qint64 crewRevisionArgument(const Json& data);

} // namespace pelorin::cloud
