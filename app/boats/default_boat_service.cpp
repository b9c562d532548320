/*
 * Keeps one default boat per account by building the preference key from the current uid on each
 * call. An empty uid or empty stored text reads as none, so storing an empty uuid clears the
 * default.
 */
#include "app/boats/default_boat_service.h"

#include "app/account/current_user.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"

namespace pelorin {

std::optional<QString> DefaultBoatService::getUuid()
{
    const QString uid = CurrentUser::instance().uid();
    if (uid.isEmpty())
        return std::nullopt;
    const QString uuid = Preferences::instance().get(PreferenceKeys::defaultBoat(uid));
    if (uuid.isEmpty())
        return std::nullopt;
    return uuid;
}

void DefaultBoatService::setUuid(const QString& uuid)
{
    const QString uid = CurrentUser::instance().uid();
    if (!uid.isEmpty())
        Preferences::instance().set(PreferenceKeys::defaultBoat(uid), uuid);
}

} // namespace pelorin
