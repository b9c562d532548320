/*
 * Serves one callable, whose "op" text picks one of six operations. The arguments' shape, the
 * operation and the workspace id are checked first; then one transaction loads the workspace's
 * people, and that list decides both what the caller may do and whose ids may be stored or
 * exported. The two consent operations are open to everyone on the list, the other four to the
 * owner and captains. A selection is filtered when it is saved and again when it is exported,
 * because people, consents and profiles can change in between.
 */
#include "cloud/functions/crew_manifest_functions.h"

#include "cloud/callable_error.h"
#include "cloud/functions/crew_arguments.h"
#include "cloud/functions/private_crew_profile_functions.h"
#include "cloud/server_support.h"

#include <QSet>
#include <QStringList>

namespace pelorin::cloud {

namespace {

// Compared with QString::size, which counts UTF-16 units, so a character outside the basic plane
// uses two of the 100.
constexpr int kMaxManifestCharterIdLength = 100;
// Applies to the list as sent, before repeats and strangers are dropped: 201 copies of one id are
// refused.
constexpr std::size_t kMaxManifestSelection = 200;

// Crew is also what a stored role other than "owner" or "captain" falls back to, so an unexpected
// role gets the fewest rights.
enum class ManifestRole { Crew, Captain, Owner };

// The role is the stored text for members, and the fixed text "owner" for the entry manifestPeople
// builds itself; that entry has no invited name.
struct ManifestPerson {
    QString uid;
    QString role;
    // The names typed on the invitation, for a member without a maritime identity.
    QString invitedName;
};

QString manifestFullName(const QString& first, const QString& last)
{
    // The outer trim removes the joining space when one part is blank: "" and "Vale" give "Vale".
    // Two blank parts give an empty text, which manifestRoster tests for.
    return (first.trimmed() + QLatin1Char(' ') + last.trimmed()).trimmed();
}

// The workspace's owner, then its members as they joined.
std::vector<ManifestPerson> manifestPeople(Database& db, const QString& workspaceId)
{
    std::vector<ManifestPerson> people;
    // This lookup also proves that the workspace exists, so an unknown id ends here before any
    // role is considered.
    const SqlValue owner = db.scalar(QStringLiteral("SELECT owner_uid FROM crew_workspaces WHERE id = ?"),
                                     {workspaceId});
    if (owner.isNull())
        throw CallableError(CallableStatus::NotFound, "No such crew workspace.");
    people.push_back({owner.toText(), QStringLiteral("owner"), QString()});
    // The uid breaks ties between members with the same created_ms, which keeps the roster's order
    // the same from call to call.
    const Rows members = db.query(
        QStringLiteral("SELECT uid, role, first_name, last_name FROM crew_members WHERE workspace_id = ?"
                       " ORDER BY created_ms, uid"),
        {workspaceId});
    for (const Row& row : members)
        people.push_back({row["uid"].toText(), row["role"].toText(),
                          manifestFullName(row["first_name"].toText(), row["last_name"].toText())});
    return people;
}

// Doubles as the membership check: a uid that is not on the list throws, so a returned role means
// the person belongs to the workspace. The first match wins, and the owner stands first.
ManifestRole manifestRoleOf(const std::vector<ManifestPerson>& people, const QString& uid)
{
    for (const ManifestPerson& person : people) {
        if (person.uid != uid)
            continue;
        if (person.role == QLatin1String("owner"))
            return ManifestRole::Owner;
        return person.role == QLatin1String("captain") ? ManifestRole::Captain : ManifestRole::Crew;
    }
    throw CallableError(CallableStatus::PermissionDenied, "You are not part of this crew workspace.");
}

void requireOwnerOrCaptain(const std::vector<ManifestPerson>& people, const QString& uid)
{
    if (manifestRoleOf(people, uid) == ManifestRole::Crew)
        throw CallableError(CallableStatus::PermissionDenied,
                            "Only the owner or the captain may manage the crew manifest.");
}

// The key must be present even for a charter without an id, which is sent as an empty text. The
// text is not trimmed, so ids that differ only in spaces name different selections.
QString manifestCharterId(const Json& data)
{
    const auto it = data.find("charterId");
    if (it == data.end() || !it->is_string())
        throw CallableError(CallableStatus::InvalidArgument, "charterId must be a text.");
    const QString id = QString::fromStdString(it->get<std::string>());
    if (id.size() > kMaxManifestCharterIdLength)
        throw CallableError(CallableStatus::InvalidArgument, "charterId is too long.");
    return id;
}

// setConsent stores 1 or 0; a value other than 0 counts as consent.
bool manifestConsent(Database& db, const QString& workspaceId, const QString& uid)
{
    return db.scalar(QStringLiteral("SELECT allowed FROM crew_manifest_consents WHERE workspace_id = ? AND uid = ?"),
                     {workspaceId, uid})
               .toInt()
        != 0;
}

// A field that is missing or not a text reads as empty, so callers need no checks of their own.
QString manifestProfileText(const Json& profile, const char* key)
{
    const auto it = profile.find(key);
    return it != profile.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Returns the ids in the order they were saved, without checking that the people are still in the
// workspace; exportManifestRows does that itself, while getSelection passes the list on as it is.
QStringList storedManifestSelection(Database& db, const QString& workspaceId, const QString& charterId)
{
    const SqlValue stored = db.scalar(
        QStringLiteral("SELECT selected FROM crew_manifest_selections WHERE workspace_id = ? AND charter_id = ?"),
        {workspaceId, charterId});
    QStringList ids;
    // With exceptions switched off, text that cannot be parsed gives a discarded value, which is
    // not an array; it therefore reads as an empty selection instead of failing the call.
    const Json list = stored.isNull() ? Json::array() : Json::parse(stored.toText().toStdString(), nullptr, false);
    if (list.is_array()) {
        for (const Json& id : list) {
            if (id.is_string())
                ids.append(QString::fromStdString(id.get<std::string>()));
        }
    }
    return ids;
}

// Lists everyone, including people without consent or with an incomplete profile; the two flags
// let the client show who would be left out of an export.
Json manifestRoster(Database& db, const QString& workspaceId, const std::vector<ManifestPerson>& people)
{
    Json members = Json::array();
    for (const ManifestPerson& person : people) {
        const Json profile = storedCrewProfile(db, person.uid);
        Json member{{"uid", person.uid.toStdString()}};
        QString name = manifestFullName(manifestProfileText(profile, "firstName"),
                                        manifestProfileText(profile, "lastName"));
        // The invited name steps in only when both profile names are blank; the two sources are
        // never mixed. A profile with just the last name "Vale" shows "Vale", even if the
        // invitation said "Ann Vale".
        if (name.isEmpty())
            name = person.invitedName;
        if (!name.isEmpty())
            member["name"] = name.toStdString();
        member["role"] = person.role.toStdString();
        member["consent"] = manifestConsent(db, workspaceId, person.uid);
        member["ready"] = crewProfileIsReady(profile);
        members.push_back(std::move(member));
    }
    return Json{{"members", members}};
}

// Replaces the whole selection of the charter, keeping the order sent. With a and b in the
// workspace and x not, [a, x, a, b] is stored as [a, b].
Json saveManifestSelection(Database& db, const QString& workspaceId, const std::vector<ManifestPerson>& people,
                           const Json& data)
{
    const QString charterId = manifestCharterId(data);
    const auto given = data.find("selected");
    if (given == data.end() || !given->is_array())
        throw CallableError(CallableStatus::InvalidArgument, "selected must be a list.");
    if (given->size() > kMaxManifestSelection)
        throw CallableError(CallableStatus::InvalidArgument, "selected holds too many ids.");
    QSet<QString> current;
    for (const ManifestPerson& person : people)
        current.insert(person.uid);
    Json kept = Json::array();
    QSet<QString> seen;
    // An entry that is not a text throws, unlike an unknown id, which is just skipped. The write
    // comes after the loop, so a refused list leaves the earlier selection as it was.
    for (const Json& id : *given) {
        if (!id.is_string())
            throw CallableError(CallableStatus::InvalidArgument, "selected must hold texts.");
        const QString uid = QString::fromStdString(id.get<std::string>());
        // Ids of people who are not (or no longer) in the workspace are dropped, not stored.
        if (current.contains(uid) && !seen.contains(uid)) {
            seen.insert(uid);
            kept.push_back(uid.toStdString());
        }
    }
    // One row stands for each workspace and charter, so saving again overwrites it. Clearing the
    // selection stores an empty list and does not delete the row.
    db.execute(QStringLiteral("INSERT INTO crew_manifest_selections (workspace_id, charter_id, selected, updated_ms)"
                              " VALUES (?, ?, ?, ?) ON CONFLICT (workspace_id, charter_id) DO UPDATE SET"
                              " selected = excluded.selected, updated_ms = excluded.updated_ms"),
               {workspaceId, charterId, QString::fromStdString(kept.dump()), server::nowMs()});
    return Json::object();
}

// Consent and readiness are checked now, whatever the selection held when it was saved.
Json exportManifestRows(Database& db, const QString& workspaceId, const std::vector<ManifestPerson>& people,
                        const Json& data)
{
    const QString charterId = manifestCharterId(data);
    QSet<QString> current;
    for (const ManifestPerson& person : people)
        current.insert(person.uid);
    Json rows = Json::array();
    // Rows follow the saved order. People who fail a check are left out without an error, so there
    // can be fewer rows than selected ids.
    for (const QString& uid : storedManifestSelection(db, workspaceId, charterId)) {
        // The saved list may still name someone who has left since. Both tests come before the
        // profile is read, so the identity data of a person without consent is not even loaded
        // here.
        if (!current.contains(uid) || !manifestConsent(db, workspaceId, uid))
            continue;
        const Json profile = storedCrewProfile(db, uid);
        if (!crewProfileIsReady(profile))
            continue;
        rows.push_back(Json{
            {"fullName",
             (manifestProfileText(profile, "firstName") + QLatin1Char(' ') + manifestProfileText(profile, "lastName"))
                 .toStdString()},
            {"documentNumber", manifestProfileText(profile, "documentNumber").toStdString()},
            {"sex", manifestProfileText(profile, "sex").toStdString()},
            {"nationality", manifestProfileText(profile, "nationality").toStdString()},
            {"birthDate", manifestProfileText(profile, "birthDate").toStdString()},
        });
    }
    return Json{{"rows", rows}};
}

} // namespace

CrewManifestFunctions::CrewManifestFunctions(CloudStore& store) : m_store(store)
{
}

void CrewManifestFunctions::registerIn(FunctionRegistry& functions)
{
    // The registered function holds a pointer to this object, which must therefore outlive every
    // call made through the registry.
    functions.add("crewManifest", [this](const CallContext& call) { return dispatch(call); });
}

// Filters on the workspace alone, so the consents of all its people and the selections of all its
// charters go together.
void CrewManifestFunctions::forgetWorkspace(Database& db, const QString& workspaceId)
{
    db.execute(QStringLiteral("DELETE FROM crew_manifest_consents WHERE workspace_id = ?"), {workspaceId});
    db.execute(QStringLiteral("DELETE FROM crew_manifest_selections WHERE workspace_id = ?"), {workspaceId});
}

Json CrewManifestFunctions::dispatch(const CallContext& call)
{
    const VerifiedCaller& caller = call.requireCaller();
    if (!call.data.is_object())
        throw CallableError(CallableStatus::InvalidArgument, "The arguments must be an object.");
    const auto op = call.data.find("op");
    // A missing "op" or one that is not a text becomes an empty name, which the list below does
    // not hold, so it ends in the same error as an unknown operation.
    const std::string name = op != call.data.end() && op->is_string() ? op->get<std::string>() : std::string();
    // Keep this list in step with the branches below: the last one has no test of its own, so a
    // name added only here would run the export.
    static const QSet<QString> known{QStringLiteral("roster"),        QStringLiteral("getSelection"),
                                     QStringLiteral("saveSelection"), QStringLiteral("export"),
                                     QStringLiteral("consentStatus"), QStringLiteral("setConsent")};
    if (!known.contains(QString::fromStdString(name)))
        throw CallableError(CallableStatus::InvalidArgument, "Unknown crew manifest operation.");
    // Read before the transaction is opened, so a bad argument costs no database work.
    const QString workspaceId = crewTextArgument(call.data, "boatId");

    return m_store.inTransaction([&](Database& db) {
        // Loaded in the same transaction as the reads and writes that rely on it, so the rights
        // checked are those that hold when the change is made.
        const std::vector<ManifestPerson> people = manifestPeople(db, workspaceId);
        if (name == "consentStatus" || name == "setConsent") {
            // The result is not needed; the call is there to throw for a caller outside the
            // workspace.
            manifestRoleOf(people, caller.uid);
            if (name == "consentStatus")
                return Json{{"allowed", manifestConsent(db, workspaceId, caller.uid)}};
            const auto allowed = call.data.find("allowed");
            if (allowed == call.data.end() || !allowed->is_boolean())
                throw CallableError(CallableStatus::InvalidArgument, "allowed must be true or false.");
            // The row is keyed by the caller's own uid and no uid is taken from the arguments, so
            // not even the owner can consent for someone else. Withdrawing stores 0 and keeps the
            // row.
            db.execute(QStringLiteral("INSERT INTO crew_manifest_consents (workspace_id, uid, allowed, updated_ms)"
                                      " VALUES (?, ?, ?, ?) ON CONFLICT (workspace_id, uid) DO UPDATE SET"
                                      " allowed = excluded.allowed, updated_ms = excluded.updated_ms"),
                       {workspaceId, caller.uid, allowed->get<bool>() ? 1 : 0, server::nowMs()});
            return Json::object();
        }
        // Everything below this line shows or changes other people's data, so new operations of
        // that kind belong after it.
        requireOwnerOrCaptain(people, caller.uid);
        if (name == "roster")
            return manifestRoster(db, workspaceId, people);
        if (name == "getSelection") {
            const QString charterId = manifestCharterId(call.data);
            Json selected = Json::array();
            for (const QString& uid : storedManifestSelection(db, workspaceId, charterId))
                selected.push_back(uid.toStdString());
            return Json{{"selected", selected}};
        }
        if (name == "saveSelection")
            return saveManifestSelection(db, workspaceId, people, call.data);
        return exportManifestRows(db, workspaceId, people, call.data);
    });
}

} // namespace pelorin::cloud
