#pragma once

#include "cloud/cloud_json.h"

#include <QString>

namespace pelorin::cloud {

// The longest names and custom title, and the longest phone, a crew entry keeps.
constexpr int kMaxCrewNameLength = 80;
constexpr int kMaxCrewPhoneLength = 40;

// What invite, updateInvite and updateMember set on an entry, checked and trimmed.
struct CrewMemberFields {
    QString role; // "crew" or "captain"
    QString firstName;
    QString lastName;
    QString phone;
    QString crewTitle; // one of the crew titles, or empty
    QString customCrewTitle;
    Json permissions; // permission keys to booleans, in map order
};

// How much of the permission map a call must send: an invitation may name some keys (missing
// ones are not granted), a change of an entry sends all 35.
enum class CrewPermissionMapShape { SomeKeys, EveryKey };

// Refuses (INVALID_ARGUMENT) a role other than crew or captain, a name or custom title over 80
// characters, a phone over 40, an unknown crew title and a map that is not crew keys to booleans.
CrewMemberFields crewMemberFields(const Json& data, CrewPermissionMapShape shape);

// A stored permission map; anything but an object reads as no rights.
Json storedCrewPermissions(const QString& stored);

} // namespace pelorin::cloud
