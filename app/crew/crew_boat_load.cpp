/*
 * Asks the crew function about workspaces and turns its answers into what the crew screens show: a
 * full load, the fate of an invitation or of a membership, and a single workspace entry. The calls
 * go through CrewAccessService, and listBoats decides whether the user still belongs to a
 * workspace. Ids are compared as text throughout, so a numeric id matches its written form. The
 * functions differ in how they fail: loadCrewBoat puts the failure in its result, the membership
 * check reads it as still held, and findCrewMembership lets it reach the caller.
 */
#include "app/crew/crew_boat_load.h"

#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/crew/crew_access_service.h"
#include "app/crew/crew_boat_rules.h"
#include "app/crew/crew_invitations.h"
#include "app/crew/shared_rows.h"
#include "app/store/records_notifier.h"

#include <QCryptographicHash>
#include <algorithm>

namespace pelorin {

namespace {

// The id is passed on as the JSON value the record holds, not as text, so a numeric id is sent as
// a number.
JsonValue crewBoatArgument(const JsonValue& boat)
{
    JsonValue arguments = JsonValue::object();
    arguments.insert(QStringLiteral("boatId"), boat.value(QStringLiteral("id")));
    return arguments;
}

// The answer's list under field; a missing one is an answer of the wrong shape.
std::vector<JsonValue> crewBoatList(const JsonValue& answer, const char* field)
{
    return sharedRows(answer.value(QLatin1String(field)));
}

} // namespace

// The Greek wording is given twice over: as the message when the current language picks it, and
// always as the refusal's second text.
RefusalError crewAccessRevoked()
{
    const QString greek = QStringLiteral("Η πρόσβασή σου ανακλήθηκε.");
    return RefusalError(
        pickText(LanguageController::instance().language(), greek, QStringLiteral("Your access was revoked.")), greek);
}

// Reads the roster first, then announces, then words the answer. The announcement is made whether
// or not the roster could be read, since the invitation has gone in either case.
QCoro::Task<QString> crewInviteFate(QString workspaceId, QString email, QString language)
{
    const QString wanted = email.trimmed().toLower();
    bool joined = false;
    try {
        JsonValue arguments = JsonValue::object();
        arguments.insert(QStringLiteral("boatId"), workspaceId);
        QCoro::Task<JsonValue> asking = CrewAccessService::instance().call(QStringLiteral("roster"), arguments);
        const JsonValue roster = co_await std::move(asking);
        for (const JsonValue& member : sharedRows(roster.value(QStringLiteral("members"))))
            joined = joined || crewFieldText(member, QStringLiteral("email")).trimmed().toLower() == wanted;
    } catch (const std::exception& error) {
        // The failure goes no further than the log: joined stays false and the user gets the "no
        // longer pending" text.
        debugLine(QStringLiteral("Roster unread after an answered invitation: ") + errorText(error));
    }
    RecordsNotifier::instance().announce(
        {{QString::fromLatin1(CrewInvitations::kResponsesNotice)}, std::nullopt, nullptr});
    const QString who = email.trimmed();
    if (joined)
        co_return pickText(language, "Η πρόσκληση έγινε ήδη αποδεκτή: ", "The invitation was already accepted: ") + who
            + pickText(language, " είναι πλέον μέλος. Οι αλλαγές δεν αποθηκεύτηκαν.",
                       " is a member now. Your changes were not saved.");
    co_return pickText(language, "Η πρόσκληση προς ", "The invitation to ") + who
        + pickText(language, " δεν εκκρεμεί πλέον (απορρίφθηκε, ακυρώθηκε ή έληξε). Οι αλλαγές δεν αποθηκεύτηκαν.",
                   " is no longer pending (declined, cancelled or expired). Your changes were not saved.");
}

// Carries no role and sets owner to false, so crewManager refuses the record and loadCrewBoat asks
// for no roster in a preview. Task reading then depends on the copied rights alone.
JsonValue crewPreviewRecord(const JsonValue& memberView)
{
    JsonValue record = JsonValue::object();
    record.insert(QStringLiteral("id"), memberView.value(QStringLiteral("id")));
    record.insert(QStringLiteral("name"), memberView.value(QStringLiteral("name")));
    record.insert(QStringLiteral("owner"), false);
    JsonValue reads = JsonValue::object();
    const JsonValue permissions = memberView.value(QStringLiteral("permissions"));
    if (permissions.isObject()) {
        for (const auto& [key, value] : permissions.members()) {
            // A key such as "maintenance.read" is kept and one such as "maintenance.write" is
            // dropped. Only a JSON true counts as granted; any other value is stored as false.
            if (key.endsWith(QLatin1String(".read")))
                reads.insert(key, value == JsonValue(true));
        }
    }
    // Stored even when the member had no permissions object; the empty map then grants nothing.
    record.insert(QStringLiteral("permissions"), std::move(reads));
    return record;
}

// Takes the listing as a task so that its failure surfaces at the co_await inside the try. Held is
// checked before the digests, so a workspace still listed is never reported as deleted.
QCoro::Task<CrewMembership> crewMembershipOf(QCoro::Task<JsonValue> listing, QString workspaceId)
{
    JsonValue answer;
    try {
        answer = co_await std::move(listing);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Shared boat listing failed: ") + errorText(error));
        co_return CrewMembership::Held;
    }
    const JsonValue boats = answer.value(QStringLiteral("boats"));
    if (!boats.isArray())
        co_return CrewMembership::Held;
    for (const JsonValue& entry : boats.items()) {
        if (entry.isObject() && crewFieldText(entry, QStringLiteral("id")) == workspaceId)
            co_return CrewMembership::Held;
    }
    // The crew function names the deleted workspaces by a digest of their ids only.
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(workspaceId.toUtf8(), QCryptographicHash::Sha256).toHex());
    // The digest compared is lowercase hex, as toHex writes it, and the match is case-sensitive.
    // Without a digest list a deletion cannot be told from a removal, so the answer is Revoked.
    const JsonValue deleted = answer.value(QStringLiteral("deletedBoatDigests"));
    if (!deleted.isArray())
        co_return CrewMembership::Revoked;
    for (const JsonValue& entry : deleted.items()) {
        if (entry.isString() && entry.toString() == digest)
            co_return CrewMembership::Deleted;
    }
    co_return CrewMembership::Revoked;
}

// True also when the listing failed, because crewMembershipOf counts that as held. Revoked and
// Deleted both give false.
QCoro::Task<bool> crewMembershipHolds(QString workspaceId)
{
    QCoro::Task<CrewMembership> asking = crewMembershipOf(
        CrewAccessService::instance().call(QStringLiteral("listBoats")), std::move(workspaceId));
    co_return co_await std::move(asking) == CrewMembership::Held;
}

// Runs in steps that each depend on the one before: membership, then the roster for a manager,
// then the tasks. A failure in the first two ends the load with no lists; a failure in the last
// keeps the members and invites already read.
QCoro::Task<CrewBoatLoad> loadCrewBoat(JsonValue boat, bool preview)
{
    CrewBoatLoad load{.boat = boat, .members = {}, .invites = {}, .tasks = {}, .error = std::nullopt};
    CrewAccessService& crew = CrewAccessService::instance();
    try {
        QCoro::Task<JsonValue> listing = crew.call(QStringLiteral("listBoats"));
        const JsonValue answer = co_await std::move(listing);
        const std::vector<JsonValue> boats = crewBoatList(answer, "boats");
        const QString id = crewFieldText(boat, QStringLiteral("id"));
        const auto found = std::find_if(boats.begin(), boats.end(), [&id](const JsonValue& entry) {
            return crewFieldText(entry, QStringLiteral("id")) == id;
        });
        // Thrown within the try, so the handler below turns it into the result's error text like
        // any other failure.
        if (found == boats.end())
            throw crewAccessRevoked();
        // The fresh entry replaces the caller's record, so the role and rights tested below are
        // the current ones. A preview keeps its reduced record; taking the listed one would show
        // the viewer's own rights instead.
        if (!preview)
            load.boat = *found;
        if (crewManager(load.boat)) {
            QCoro::Task<JsonValue> asking = crew.call(QStringLiteral("roster"), crewBoatArgument(load.boat));
            const JsonValue roster = co_await std::move(asking);
            load.members = crewBoatList(roster, "members");
            load.invites = crewBoatList(roster, "invites");
        }
    } catch (const std::exception& error) {
        // The roster may have failed after members was filled, so both lists are emptied to avoid
        // showing half of it.
        load.members.clear();
        load.invites.clear();
        load.error = errorText(error);
        co_return load;
    }
    // Not being allowed to read tasks is no error: the load ends with an empty task list and no
    // error text.
    if (!crewTaskAllowed(load.boat, QStringLiteral("read")))
        co_return load;
    try {
        QCoro::Task<JsonValue> listing = crew.call(QStringLiteral("listTasks"), crewBoatArgument(load.boat));
        const JsonValue answer = co_await std::move(listing);
        load.tasks = crewBoatList(answer, "tasks");
    } catch (const std::exception& error) {
        load.tasks.clear();
        load.error = pickText(LanguageController::instance().language(),
                              "Δεν φορτώθηκαν οι κοινές εργασίες: ", "Shared tasks could not be loaded: ")
            + errorText(error);
    }
    co_return load;
}

// Unlike crewMembershipOf, a failed call is not caught here and reaches the caller.
QCoro::Task<JsonValue> findCrewMembership(QString workspaceId)
{
    QCoro::Task<JsonValue> listing = CrewAccessService::instance().call(QStringLiteral("listBoats"));
    const JsonValue answer = co_await std::move(listing);
    const JsonValue boats = answer.value(QStringLiteral("boats"));
    if (!boats.isArray())
        throw FormatError(QStringLiteral("No shared boats returned"));
    std::vector<JsonValue> matches;
    for (const JsonValue& entry : boats.items()) {
        if (entry.isObject() && crewFieldText(entry, QStringLiteral("id")) == workspaceId)
            matches.push_back(entry);
    }
    // Two entries with the same id are refused just like none, so the caller never gets an
    // arbitrary one of them.
    if (matches.size() != 1)
        throw AppError(QStringLiteral("Shared boat membership not found"));
    co_return matches.front();
}

} // namespace pelorin
