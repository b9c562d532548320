/*
 * Works out which crew titles a boat's checklist can offer by asking the crew service. It first
 * settles the workspace id, then looks up the user's own membership in it, and last reads the
 * roster unless that membership already fixes a single title. Titles travel as their Greek form,
 * while the language affects just the sorting and the notices. The helpers throw on malformed
 * answers, and the public load turns such errors into a notice, so callers get a result either
 * way.
 */
#include "app/maintenance/active_crew_roles.h"

#include "app/boats/boat_records.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/crew/crew_access_service.h"
#include "app/crew/crew_title_labels.h"
#include "app/maintenance/crew_task_checklist.h"

#include <algorithm>

namespace pelorin {

namespace {

FormatError activeCrewUnexpectedAnswer()
{
    return FormatError(QStringLiteral("The crew service answered in an unexpected form."),
                       QStringLiteral("Η υπηρεσία πληρώματος απάντησε σε μη αναμενόμενη μορφή."));
}

// The list under field; absent or null counts as empty, anything but a list is malformed.
std::vector<JsonValue> activeCrewList(const JsonValue& answer, const char* field)
{
    const JsonValue* list = answer.find(QLatin1String(field));
    if (!list || list->isNull())
        return {};
    if (!list->isArray())
        throw activeCrewUnexpectedAnswer();
    return list->items();
}

// A value that is not a string comes back as its JSON text, so a numeric id 42 compares as "42";
// absent and null both give an empty string.
QString activeCrewText(const JsonValue& entry, const char* field)
{
    const JsonValue* value = entry.find(QLatin1String(field));
    if (!value || value->isNull())
        return {};
    return value->isString() ? value->toString() : QString::fromUtf8(value->serialize());
}

// Only a JSON true counts: an absent field, null, 1 or the text "true" all read as false.
bool activeCrewFlag(const JsonValue& entry, const char* field)
{
    const JsonValue* value = entry.find(QLatin1String(field));
    return value && value->isBool() && value->toBool();
}

QCoro::Task<std::vector<JsonValue>> activeCrewBoats()
{
    QCoro::Task<JsonValue> call = CrewAccessService::instance().call(QStringLiteral("listBoats"));
    const JsonValue answer = co_await std::move(call);
    co_return activeCrewList(answer, "boats");
}

// The workspace the user owns for this boat, none without one.
QCoro::Task<QString> activeCrewOwnedWorkspace(AccountDatabase& records, qint64 boatId)
{
    QCoro::Task<std::optional<Boat>> reading = BoatRecords::getBoat(records, boatId);
    const std::optional<Boat> boat = co_await std::move(reading);
    const QString uuid = boat ? boat->uuid().value_or(QString()) : QString();
    if (uuid.isEmpty())
        co_return QString();
    QCoro::Task<std::vector<JsonValue>> listing = activeCrewBoats();
    const std::vector<JsonValue> boats = co_await std::move(listing);
    // Entries that are not objects are passed over in this search, whereas activeCrewLoad treats
    // one it meets as a malformed answer.
    for (const JsonValue& entry : boats) {
        if (entry.isObject() && activeCrewText(entry, "localBoatUuid") == uuid && activeCrewFlag(entry, "owner"))
            co_return activeCrewText(entry, "id");
    }
    co_return QString();
}

QCoro::Task<ActiveCrewRoles> activeCrewLoad(AccountDatabase& records, qint64 boatId, std::optional<JsonValue> workspace,
                                            bool crewTasksMode, QString language)
{
    // A workspace without a usable id is treated like none at all and falls back to the one the
    // user owns.
    QString workspaceId = workspace && workspace->isObject() ? activeCrewText(*workspace, "id") : QString();
    if (workspaceId.isEmpty()) {
        QCoro::Task<QString> owned = activeCrewOwnedWorkspace(records, boatId);
        workspaceId = co_await std::move(owned);
    }
    if (workspaceId.isEmpty())
        co_return ActiveCrewRoles{{},
                                  pickText(language, "Δεν υπάρχει συνδεδεμένο μητρώο πληρώματος για αυτό το σκάφος.",
                                           "No connected crew roster for this boat."),
                                  std::nullopt};

    QCoro::Task<std::vector<JsonValue>> listing = activeCrewBoats();
    const std::vector<JsonValue> boats = co_await std::move(listing);
    std::optional<JsonValue> membership;
    for (const JsonValue& entry : boats) {
        if (!entry.isObject())
            throw activeCrewUnexpectedAnswer();
        if (activeCrewText(entry, "id") == workspaceId) {
            membership = entry;
            break;
        }
    }
    // A workspace missing from the listing leaves membership empty, which makes this false; the
    // roster is then read as it is for an owner or a captain.
    const bool ordinary = membership && !activeCrewFlag(*membership, "owner")
        && activeCrewText(*membership, "role") != QLatin1String("captain");
    if (crewTasksMode && ordinary) {
        const CrewTitleLabel* own = findCrewTitleLabel(activeCrewText(*membership, "crewTitle"));
        // An unknown title or "other" names no specialty to lock to, so such a member goes on to
        // the roster below.
        if (own && own->id != QLatin1String("other"))
            co_return ActiveCrewRoles{{own->greek}, std::nullopt, own->greek};
    }

    JsonValue arguments = JsonValue::object();
    arguments.insert(QStringLiteral("boatId"), workspaceId);
    QCoro::Task<JsonValue> call = CrewAccessService::instance().call(QStringLiteral("roster"), std::move(arguments));
    const JsonValue roster = co_await std::move(call);
    QStringList titles;
    for (const JsonValue& member : activeCrewList(roster, "members")) {
        // Owners and inactive members add no title. A title held by several members is listed
        // once, and one that findCrewTitleLabel does not know is dropped.
        if (!member.isObject() || !activeCrewFlag(member, "active")
            || activeCrewText(member, "role") == QLatin1String("owner"))
            continue;
        const CrewTitleLabel* title = findCrewTitleLabel(activeCrewText(member, "crewTitle"));
        if (title && !titles.contains(title->greek))
            titles << title->greek;
    }
    // The list holds Greek titles but is ordered by the label shown, so the order can differ
    // between languages.
    std::stable_sort(titles.begin(), titles.end(), [&language](const QString& a, const QString& b) {
        return CrewTaskChecklist::roleLabel(a, language) < CrewTaskChecklist::roleLabel(b, language);
    });
    ActiveCrewRoles result{titles, std::nullopt, std::nullopt};
    // An empty roster is a normal result: it carries a notice, but failed stays false.
    if (titles.isEmpty())
        result.notice = pickText(language, "Δεν υπάρχουν ενεργά μέλη πληρώματος.", "No active crew members.");
    co_return result;
}

} // namespace

QCoro::Task<ActiveCrewRoles> ActiveCrewRolesLoader::load(AccountDatabase& records, qint64 boatId,
                                                         std::optional<JsonValue> workspace, bool crewTasksMode,
                                                         QString language)
{
    QString failure;
    try {
        // The language is copied, not moved, because the handlers and the notice below still need
        // it.
        QCoro::Task<ActiveCrewRoles> loading = activeCrewLoad(records, boatId, std::move(workspace), crewTasksMode,
                                                              language);
        // Awaiting inside the try block is what brings errors thrown within the coroutine to these
        // handlers.
        co_return co_await std::move(loading);
    } catch (const AppError& error) {
        failure = error.text(language);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    co_return ActiveCrewRoles{
        {},
        pickText(language, "Αδυναμία φόρτωσης ενεργού πληρώματος: ", "Unable to load active crew: ") + failure,
        std::nullopt,
        true};
}

} // namespace pelorin
