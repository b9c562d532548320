/*
 * Reads and checks the members of item calls, turning a missing or badly typed one into a default
 * or an INVALID_ARGUMENT before the caller goes on to its store. The functions keep no state and
 * work on the call's JSON in place. The operation's name is meant to be read first, as that step
 * also makes sure the data is an object.
 */
#include "cloud/functions/marine_directory_items.h"

#include "cloud/callable_error.h"
#include "cloud/functions/item_text.h"

#include <QUuid>

namespace pelorin::cloud {

namespace {

constexpr int kMarineMaxIdLength = 64;

} // namespace

void requireMarineAdministrator(const VerifiedCaller& caller)
{
    if (!caller.hasTrueClaim("pelorinAdmin"))
        throw CallableError(CallableStatus::PermissionDenied, "Only administrators may change this list.");
}

std::string marineOperation(const Json& data)
{
    if (!data.is_object())
        throw CallableError(CallableStatus::InvalidArgument, "The arguments must be an object.");
    const auto op = data.find("op");
    return op != data.end() && op->is_string() ? op->get<std::string>() : std::string();
}

// The reference points into data, which must outlive it.
const Json& marineItem(const Json& data)
{
    const auto item = data.find("item");
    if (item == data.end() || !item->is_object())
        throw CallableError(CallableStatus::InvalidArgument, "item must be an object.");
    return *item;
}

QString marineText(const Json& item, const MarineTextMember& member)
{
    return itemText(item, member.key, member.maxLength);
}

bool marineFlag(const Json& item, const char* key, bool fallback)
{
    const auto it = item.find(key);
    if (it == item.end() || it->is_null())
        return fallback;
    if (!it->is_boolean())
        throw CallableError(CallableStatus::InvalidArgument, std::string("item.") + key + " must be a boolean.");
    return it->get<bool>();
}

// No id means a new item, so "" has to be let through before the kind and length are checked. The
// length is that of the UTF-8 text: 64 ASCII letters fit, 33 two-byte letters (66 bytes) do not.
std::optional<QString> marineItemId(const Json& item)
{
    const auto it = item.find("id");
    if (it == item.end() || it->is_null() || (it->is_string() && it->get<std::string>().empty()))
        return std::nullopt;
    if (!it->is_string() || it->get<std::string>().size() > size_t(kMarineMaxIdLength))
        throw CallableError(CallableStatus::InvalidArgument, "item.id must be a text of at most 64 characters.");
    return QString::fromStdString(it->get<std::string>());
}

QString marineRequiredId(const Json& data)
{
    const auto it = data.find("id");
    if (it == data.end() || !it->is_string() || it->get<std::string>().empty()
        || it->get<std::string>().size() > size_t(kMarineMaxIdLength))
        throw CallableError(CallableStatus::InvalidArgument, "id must be a non-empty text of at most 64 characters.");
    return QString::fromStdString(it->get<std::string>());
}

// Id128 leaves out braces and dashes, so the result fits the 64 that the id readers accept.
QString newMarineItemId()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

} // namespace pelorin::cloud
