#include "cloud/functions/crew_permission_keys.h"

#include "app/core/crew_permission.h"

#include <QString>

namespace pelorin::cloud {

bool isCrewPermissionKey(std::string_view key)
{
    // The client's one table of keys, so the server cannot know another list.
    return crewPermissionFromKey(QString::fromUtf8(key.data(), qsizetype(key.size()))).has_value();
}

} // namespace pelorin::cloud
