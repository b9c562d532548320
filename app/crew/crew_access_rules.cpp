/*
 * Turns the crew function's records into display text without keeping any state; flags count only
 * when they are the boolean true, so a missing or differently typed value is read as not set.
 */
#include "app/crew/crew_access_rules.h"

#include "app/core/texts.h"
#include "app/crew/crew_boat_rules.h"
#include "app/crew/crew_roles.h"

namespace pelorin {

QString crewWorkspacePosition(const JsonValue& workspace, const QString& language)
{
    // The owner is settled first, so a title stored in the owner's row is not shown.
    if (workspace.value(QStringLiteral("owner")) == JsonValue(true))
        return pickText(language, "Ιδιοκτήτης / Διαχειριστής", "Owner / Administrator");
    return crewPositionLabel(workspace, language);
}

QString crewInviteSender(const JsonValue& invite)
{
    return crewFieldText(invite, QStringLiteral("ownerEmail")) + QStringLiteral(" · ")
        + crewFieldText(invite, QStringLiteral("role"));
}

QStringList crewInvitePermissionLines(const JsonValue& invite, const QString& language)
{
    const JsonValue permissions = invite.value(QStringLiteral("permissions"));
    QStringList lines;
    if (!permissions.isObject())
        return lines;
    for (const auto& [key, granted] : permissions.members()) {
        // Permissions that are false are left out entirely, so an invitation granting nothing
        // gives an empty list.
        if (granted == JsonValue(true))
            lines << permissionLabel(key, language);
    }
    return lines;
}

} // namespace pelorin
