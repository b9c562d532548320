#pragma once

#include "cloud/cloud_json.h"

#include <QtGlobal>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The document database's typed values in their REST form ({"stringValue": "x"},
// {"integerValue": "5"}, {"mapValue": {"fields": {...}}}, ...), field paths and timestamps.
namespace pelorin::cloud::firestore {

// How many levels of maps and arrays a document may hold: a document's own fields are the first.
inline constexpr int maxValueNesting = 20;

// A value, path or timestamp the service would refuse as INVALID_ARGUMENT.
class InvalidArgument : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The value as the service answers it back: integers as decimal text, timestamps in UTC with
// 0, 3, 6 or 9 fraction digits, bytes in standard Base64, empty maps and arrays as {}.
// Throws InvalidArgument for anything that is not one well-formed value, also for maps and
// arrays nested deeper than the service allows.
Json normalizedValue(const Json& value);
// A map of field names to values, normalized.
Json normalizedFields(const Json& fields);

// The service's order of values: null, booleans, numbers, timestamps, texts, bytes,
// references, geo points, arrays, maps; within a kind by value.
int compareValues(const Json& a, const Json& b);
// Whether two values are of one kind for ordering comparisons (integers and doubles are).
bool sameKind(const Json& a, const Json& b);

struct Timestamp {
    qint64 seconds = 0;
    int nanos = 0;
};
std::optional<Timestamp> parseTimestamp(std::string_view text);
std::string formatTimestamp(const Timestamp& time);
Timestamp timestampFromMs(qint64 msSinceEpoch);

// "a.b", "`odd name`.c" -> segments; throws InvalidArgument.
std::vector<std::string> parseFieldPath(std::string_view text);
// The value at the path inside a map of fields, or nullptr.
const Json* fieldAt(const Json& fields, const std::vector<std::string>& path);
void setFieldAt(Json& fields, const std::vector<std::string>& path, const Json& value);
void removeFieldAt(Json& fields, const std::vector<std::string>& path);

} // namespace pelorin::cloud::firestore
