/*
 * Moves the muster list between preference strings and a MusterPlan, and reads the loosely typed
 * member objects of a crew roster. Lists are stored as JSON text, and load reads them through
 * helpers that turn damaged or unexpected data into empty results instead of an error. Each save
 * writes just its own keys, under the user signed in at that moment, and load gathers them again
 * for one boat. A roster answer should pass through musterRosterMembers before saveRoster, because
 * saving stores the members it is given without filtering them.
 */
#include "app/safety/muster_plan.h"

#include "app/account/current_user.h"
#include "app/core/clock.h"
#include "app/core/errors.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/safety/muster_kinds.h"

namespace pelorin {

namespace {

// Gives ids one textual form whatever their JSON type: 7 and "7" both become "7", so they compare
// equal. Null becomes an empty string, and other types keep their JSON text.
QString musterPlanText(const JsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isInteger())
        return QString::number(value.toInt());
    return value.isNull() ? QString() : QString::fromUtf8(value.serialize());
}

// An absent value, text whose parsing raises AppError and valid JSON that is not an array all give
// nullopt, so callers need a single test.
std::optional<JsonValue> musterPlanArray(const std::optional<QString>& stored)
{
    if (!stored)
        return std::nullopt;
    try {
        JsonValue value = JsonValue::parse(stored->toUtf8());
        if (value.isArray())
            return value;
    } catch (const AppError&) {
    }
    return std::nullopt;
}

} // namespace

MusterPlan MusterPlanStore::load(qint64 boatId)
{
    const Preferences& store = Preferences::instance();
    const QString uid = CurrentUser::instance().uid();
    MusterPlan plan;
    for (const MusterKind& kind : musterKinds()) {
        plan.duties.insert(kind.key, store.get(PreferenceKeys::musterDuty(uid, boatId, kind.key)));
        // The presence of the list key decides, not its content. A stored empty list therefore
        // stays empty instead of falling back to the older single assignee, and a kind with
        // neither key gets no entry at all.
        if (const std::optional<QString> stored = store.get(PreferenceKeys::musterAssignees(uid, boatId, kind.key))) {
            QStringList ids;
            if (const auto list = musterPlanArray(stored)) {
                for (const JsonValue& id : list->items())
                    ids.append(musterPlanText(id));
            }
            plan.assignees.insert(kind.key, ids);
        } else if (const auto single = store.get(PreferenceKeys::musterAssignee(uid, boatId, kind.key))) {
            plan.assignees.insert(kind.key, {*single});
        }
    }
    if (const auto crew = musterPlanArray(store.get(PreferenceKeys::musterCrew(uid, boatId)))) {
        for (const JsonValue& member : crew->items()) {
            if (member.isObject())
                plan.crew.push_back(member);
        }
    }
    plan.crewUpdated = store.get(PreferenceKeys::musterCrewUpdated(uid, boatId));
    // saveRoster writes an empty string for an unknown type, which is turned back into an absent
    // value here.
    const QString vesselType = store.get(PreferenceKeys::musterVesselType(uid, boatId));
    if (!vesselType.isEmpty())
        plan.vesselType = vesselType;
    plan.savedAt = store.get(PreferenceKeys::musterSavedAt(uid, boatId));
    return plan;
}

QString MusterPlanStore::saveDuty(qint64 boatId, const QString& kind, const QString& text)
{
    // The moment is taken once, so the stored text and the returned one are identical.
    const QString moment = now();
    const QString uid = CurrentUser::instance().uid();
    Preferences::instance().set(PreferenceKeys::musterDuty(uid, boatId, kind), text);
    Preferences::instance().set(PreferenceKeys::musterSavedAt(uid, boatId), moment);
    return moment;
}

QStringList MusterPlanStore::saveAssignees(qint64 boatId, const QString& kind, const QStringList& ids)
{
    QStringList kept;
    JsonValue list = JsonValue::array();
    // The ids "4", "9", "4" are stored and returned as "4", "9". The order is kept because it is
    // the assignment order.
    for (const QString& id : ids) {
        if (kept.contains(id))
            continue;
        kept.append(id);
        list.append(JsonValue(id));
    }
    Preferences::instance().set(PreferenceKeys::musterAssignees(CurrentUser::instance().uid(), boatId, kind),
                                QString::fromUtf8(list.serialize()));
    return kept;
}

QString MusterPlanStore::saveRoster(qint64 boatId, const std::vector<JsonValue>& crew, const QString& vesselType)
{
    const QString moment = now();
    const QString uid = CurrentUser::instance().uid();
    Preferences::instance().set(PreferenceKeys::musterCrew(uid, boatId),
                                QString::fromUtf8(JsonValue(crew).serialize()));
    Preferences::instance().set(PreferenceKeys::musterCrewUpdated(uid, boatId), moment);
    Preferences::instance().set(PreferenceKeys::musterVesselType(uid, boatId), vesselType);
    return moment;
}

QString MusterPlanStore::now()
{
    return Clock::instance().now().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

std::vector<JsonValue> musterRosterMembers(const JsonValue& members)
{
    std::vector<JsonValue> kept;
    if (!members.isArray())
        return kept;
    for (const JsonValue& member : members.items()) {
        if (!member.isObject())
            continue;
        const JsonValue active = member.value(QStringLiteral("active"));
        const JsonValue role = member.value(QStringLiteral("role"));
        // A member is dropped only on an explicit false or the exact role "owner"; a missing or
        // non-boolean "active" counts as active.
        if ((active.isBool() && !active.toBool()) || (role.isString() && role.toString() == QLatin1String("owner")))
            continue;
        kept.push_back(member);
    }
    return kept;
}

QString musterMemberName(const JsonValue& member)
{
    QStringList parts;
    for (const char* key : {"firstName", "lastName"}) {
        const JsonValue part = member.value(QString::fromLatin1(key));
        // Trimming each part before joining avoids stray spaces: " Ana " with a blank last name
        // gives "Ana".
        const QString text = part.isNull() ? QString() : musterPlanText(part).trimmed();
        if (!text.isEmpty())
            parts.append(text);
    }
    const QString name = parts.join(QLatin1Char(' ')).trimmed();
    if (!name.isEmpty())
        return name;
    const JsonValue email = member.value(QStringLiteral("email"));
    return email.isNull() ? QStringLiteral("Crew member") : musterPlanText(email);
}

QString musterMemberId(const JsonValue& member)
{
    return musterPlanText(member.value(QStringLiteral("id")));
}

} // namespace pelorin
