/*
 * Reads one optional text of a saved item, throwing INVALID_ARGUMENT that names the member when it
 * is unusable.
 */
#include "cloud/functions/item_text.h"

#include "cloud/callable_error.h"

namespace pelorin::cloud {

QString itemText(const Json& item, const char* key, int maxLength)
{
    const auto it = item.find(key);
    if (it == item.end() || it->is_null())
        return {};
    if (!it->is_string())
        throw CallableError(CallableStatus::InvalidArgument, std::string("item.") + key + " must be a text.");
    const QString text = QString::fromStdString(it->get<std::string>());
    // A character outside the Basic Multilingual Plane takes two units and so counts as two.
    if (text.size() > maxLength)
        throw CallableError(CallableStatus::InvalidArgument, std::string("item.") + key + " is too long.");
    return text;
}

} // namespace pelorin::cloud
