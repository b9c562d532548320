#include "app/boats/default_boat_service.h"

#include "app/account/current_user.h"
#include "app/core/preferences.h"

namespace pelorin {

std::optional<QString> DefaultBoatService::key()
{
    const QString uid = CurrentUser::instance().uid();
    if (uid.isEmpty())
        return std::nullopt;
    return QStringLiteral("default_boat_uuid_") + uid;
}

std::optional<QString> DefaultBoatService::getUuid()
{
    const std::optional<QString> preference = key();
    if (!preference)
        return std::nullopt;
    std::optional<QString> uuid = Preferences::instance().getString(*preference);
    if (uuid && uuid->isEmpty())
        return std::nullopt;
    return uuid;
}

void DefaultBoatService::setUuid(const QString& uuid)
{
    if (const std::optional<QString> preference = key())
        Preferences::instance().setString(*preference, uuid);
}

} // namespace pelorin
