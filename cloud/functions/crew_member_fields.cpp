/*
 * Turns a call's arguments into one complete CrewMemberFields, or throws at the first field that
 * breaks a rule, so callers never hold a half-checked set. crewMemberFields passes each field
 * through a helper that applies its limit or list of allowed values. The permission map is rebuilt
 * from the known keys before it is handed out, and storedCrewPermissions reads such a map back
 * from its stored text.
 */
#include "cloud/functions/crew_member_fields.h"

#include "app/core/crew_permission.h"
#include "app/core/person_name.h"
#include "cloud/callable_error.h"
#include "cloud/functions/community_post_rules.h"
#include "cloud/functions/crew_arguments.h"
#include "cloud/functions/crew_permission_keys.h"

namespace pelorin::cloud {

namespace {

// The limit itself is allowed: a name of 80 characters passes and one of 81 is refused, with the
// argument's name in the message.
QString boundedCrewField(const Json& data, const char* name, int maxLength)
{
    const QString text = optionalCrewName(data, name);
    if (nameLength(text) > maxLength)
        throw CallableError(CallableStatus::InvalidArgument, std::string(name) + " is too long.");
    return text;
}

QString memberFieldRole(const Json& data)
{
    const QString role = crewTextArgument(data, "role");
    if (role != QLatin1String("crew") && role != QLatin1String("captain"))
        throw CallableError(CallableStatus::InvalidArgument, "role must be crew or captain.");
    return role;
}

QString memberFieldTitle(const Json& data)
{
    const QString title = optionalCrewText(data, "crewTitle");
    // The community's crew specialties are the application's crew titles, held equal by a test.
    if (!title.isEmpty() && !communitySpecialties(QStringLiteral("crew")).contains(title))
        throw CallableError(CallableStatus::InvalidArgument, "crewTitle is not a crew title.");
    return title;
}

// The given map re-keyed in map order, so every stored map reads alike whatever order it came in.
Json memberFieldPermissions(const Json& data, CrewPermissionMapShape shape)
{
    // Only an invitation may leave the map out or send null, which grants nothing. A value of
    // another type, such as a list, is refused in both shapes.
    const auto it = data.find("permissions");
    if ((it == data.end() || it->is_null()) && shape == CrewPermissionMapShape::SomeKeys)
        return Json::object();
    if (it == data.end() || !it->is_object())
        throw CallableError(CallableStatus::InvalidArgument, "permissions must be an object.");
    // requireCrewManagerMaySet later reads these values as booleans without testing them, so this
    // check has to stay ahead of it.
    for (const auto& [key, value] : it->items()) {
        if (!value.is_boolean() || !isCrewPermissionKey(key))
            throw CallableError(CallableStatus::InvalidArgument, "permissions must map names to true or false.");
    }
    Json ordered = Json::object();
    for (const CrewPermission permission : pelorin::crewPermissions()) {
        const std::string key = crewPermissionKey(permission).toStdString();
        const auto value = it->find(key);
        if (value != it->end())
            ordered[key] = *value;
    }
    // Unknown keys were refused above, so comparing the count is enough to find a missing one: 34
    // of the 35 keys fail here.
    if (shape == CrewPermissionMapShape::EveryKey && ordered.size() != kCrewPermissionCount)
        throw CallableError(CallableStatus::InvalidArgument, "permissions must hold every permission.");
    return ordered;
}

} // namespace

CrewMemberFields crewMemberFields(const Json& data, CrewPermissionMapShape shape)
{
    CrewMemberFields fields;
    fields.role = memberFieldRole(data);
    fields.firstName = boundedCrewField(data, "firstName", kMaxCrewNameLength);
    fields.lastName = boundedCrewField(data, "lastName", kMaxCrewNameLength);
    fields.phone = boundedCrewField(data, "phone", kMaxCrewPhoneLength);
    fields.crewTitle = memberFieldTitle(data);
    fields.customCrewTitle = boundedCrewField(data, "customCrewTitle", kMaxCrewNameLength);
    fields.permissions = memberFieldPermissions(data, shape);
    return fields;
}

Json storedCrewPermissions(const QString& stored)
{
    // Parsing does not throw here; unreadable text gives a discarded value, which is not an object
    // and so becomes the empty map.
    const Json permissions = Json::parse(stored.toStdString(), nullptr, false);
    return permissions.is_object() ? permissions : Json::object();
}

} // namespace pelorin::cloud
