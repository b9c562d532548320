/*
 * Checks that a JSON value is a list of objects and copies it out, so callers can read fields
 * without testing each row.
 */
#include "app/crew/shared_rows.h"

#include "app/core/errors.h"

namespace pelorin {

std::vector<JsonValue> sharedRows(const JsonValue& value)
{
    if (!value.isArray())
        throw FormatError(QStringLiteral("Expected a list of rows."));
    std::vector<JsonValue> rows;
    rows.reserve(size_t(value.size()));
    for (const JsonValue& item : value.items()) {
        // One bad item rejects the whole list; no partial result is returned.
        if (!item.isObject())
            throw FormatError(QStringLiteral("Expected every row to be an object."));
        rows.push_back(item);
    }
    return rows;
}

} // namespace pelorin
