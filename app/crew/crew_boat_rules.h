#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <QStringList>

namespace pelorin {

// What the crew boat screen shows of a workspace, its members, invitations and tasks, as plain
// functions over the crew function's records.

// A record's field as text: a text as it is, a number in its JSON form, anything else empty.
QString crewFieldText(const JsonValue& record, const QString& key);

// The owner, or a member with role `captain`: sees the members and chooses task assignees.
bool crewManager(const JsonValue& boat);

// A task action ("read", "create", "update", "delete"): the owner always, else the member's
// exactly-true `maintenance.<action>`.
bool crewTaskAllowed(const JsonValue& boat, const QString& action);

// A member card that offers no action: the owner's entry, and captains for a viewer who is not
// the owner.
bool crewMemberLocked(const JsonValue& member, bool viewerIsOwner);

// The card title: first and last name that are not blank, else the e-mail.
QString crewPersonTitle(const JsonValue& record);
// e-mail • phone • position, leaving out an empty e-mail or phone.
QString crewMemberSubtitle(const JsonValue& member, const QString& language);
// An entry in the task's assignee list: the e-mail, else the names, else the position (the
// owner's entry comes without either).
QString crewAssigneeLabel(const JsonValue& member, const QString& language);
// "Pending acceptance (up to 7 days)" • position.
QString crewInviteSubtitle(const JsonValue& invite, const QString& language);

// The three task statuses in their order, and a status's label (an unknown one reads as open).
const QStringList& crewTaskStatuses();
QString crewTaskStatusLabel(const QString& status, const QString& language);

// The title bar: one section names it, both or neither give the workspace name.
QString crewBoatTitle(const JsonValue& boat, bool showMembers, bool showTasks, const QString& language);

} // namespace pelorin
