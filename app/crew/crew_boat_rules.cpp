/*
 * Answers small questions about crew records, such as who may do what and which text stands for a
 * person, a task or a screen, without calls or changes to the record. Fields are read leniently
 * for display through crewFieldText, while rights are compared strictly with a JSON true or an
 * exact role, so a malformed field grants nothing. Labels fall back step by step until some text
 * is found.
 */
#include "app/crew/crew_boat_rules.h"

#include "app/core/texts.h"
#include "app/crew/crew_roles.h"

namespace pelorin {

// A number gives its JSON text, so an id of 12 becomes "12". Other kinds of value, such as a
// boolean or a list, give an empty string.
QString crewFieldText(const JsonValue& record, const QString& key)
{
    const JsonValue value = record.value(key);
    if (value.isString())
        return value.toString();
    if (value.isNumber())
        return QString::fromUtf8(value.serialize());
    return {};
}

bool crewManager(const JsonValue& boat)
{
    return boat.value(QStringLiteral("owner")) == JsonValue(true)
        || boat.value(QStringLiteral("role")) == JsonValue("captain");
}

// The owner passes without a look at the map. A captain does not: for "read" the key
// "maintenance.read" must be true for them too.
bool crewTaskAllowed(const JsonValue& boat, const QString& action)
{
    if (boat.value(QStringLiteral("owner")) == JsonValue(true))
        return true;
    const JsonValue permissions = boat.value(QStringLiteral("permissions"));
    return permissions.isObject() && permissions.value(QStringLiteral("maintenance.") + action) == JsonValue(true);
}

// The owner's entry is locked for everyone. A captain's is open to the owner only, so one captain
// cannot change another.
bool crewMemberLocked(const JsonValue& member, bool viewerIsOwner)
{
    const JsonValue role = member.value(QStringLiteral("role"));
    return role == JsonValue("owner") || (!viewerIsOwner && role == JsonValue("captain"));
}

// A blank part is skipped, so a first name alone comes without a trailing space. The result is
// empty when the e-mail is missing too.
QString crewPersonTitle(const JsonValue& record)
{
    QStringList names;
    for (const char* key : {"firstName", "lastName"}) {
        const QString name = crewFieldText(record, QLatin1String(key)).trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names.isEmpty() ? crewFieldText(record, QStringLiteral("email")) : names.join(QLatin1Char(' '));
}

QString crewAssigneeLabel(const JsonValue& member, const QString& language)
{
    const QString email = crewFieldText(member, QStringLiteral("email"));
    if (!email.isEmpty())
        return email;
    // The e-mail is known to be empty here, so crewPersonTitle can only return names or nothing.
    const QString names = crewPersonTitle(member);
    return names.isEmpty() ? crewPositionLabel(member, language) : names;
}

QString crewMemberSubtitle(const JsonValue& member, const QString& language)
{
    // An entry without an e-mail (the owner's, as the roster lists it) starts at the phone.
    QStringList parts;
    for (const char* key : {"email", "phone"}) {
        const QString text = crewFieldText(member, QLatin1String(key));
        if (!text.isEmpty())
            parts.append(text);
    }
    parts.append(crewPositionLabel(member, language));
    return parts.join(QStringLiteral(" • "));
}

QString crewInviteSubtitle(const JsonValue& invite, const QString& language)
{
    return pickText(language, "Εκκρεμεί αποδοχή (έως 7 ημέρες)", "Pending acceptance (up to 7 days)")
        + QStringLiteral(" • ") + crewPositionLabel(invite, language);
}

const QStringList& crewTaskStatuses()
{
    static const QStringList statuses{QStringLiteral("open"), QStringLiteral("in_progress"), QStringLiteral("done")};
    return statuses;
}

QString crewTaskStatusLabel(const QString& status, const QString& language)
{
    if (status == QLatin1String("in_progress"))
        return pickText(language, "Σε εξέλιξη", "In progress");
    if (status == QLatin1String("done"))
        return pickText(language, "Ολοκληρώθηκε", "Done");
    // An unknown or empty status is also shown as open.
    return pickText(language, "Εκκρεμεί", "Open");
}

QString crewBoatTitle(const JsonValue& boat, bool showMembers, bool showTasks, const QString& language)
{
    if (showMembers && !showTasks)
        return pickText(language, "Μέλη & δικαιώματα", "Members & permissions");
    if (showTasks && !showMembers)
        return pickText(language, "Κοινές εργασίες", "Shared tasks");
    // Reached when both parts are shown or neither is; one part alone gets its own title.
    return crewFieldText(boat, QStringLiteral("name"));
}

} // namespace pelorin
