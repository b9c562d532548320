/*
 * Keeps callers' contact profiles and carries a vessel's SOS to other vessels nearby. Profile
 * operations concern the account alone; the others name a vessel, and dispatch checks the caller's
 * access to it before a handler runs. An SOS moves through shared tables: updatePosition stores a
 * fix, createDraft turns a fresh fix into a draft, dispatchSos sends the draft to listening
 * vessels in range and writes one delivery per vessel, and listInbox and acknowledge work on those
 * deliveries. Handlers check their arguments before opening the store, and steps that read before
 * they write share one transaction.
 */
#include "cloud/functions/marivo_chat_functions.h"

#include "app/core/person_name.h"
#include "cloud/callable_error.h"
#include "cloud/server_support.h"

#include <QRegularExpression>
#include <cmath>
#include <numbers>
#include <set>

namespace pelorin::cloud {

namespace {

// Both limits count UTF-16 units of the trimmed text, as marivoText measures them.
constexpr int kMarivoMaxDetailsLength = 1000;
constexpr int kMarivoMaxIdLength = 200;

// A plus sign, a first digit other than 0 and 6 to 14 more digits, so 7 to 15 digits in total:
// "+1234567" passes, "+0234567" and "+123456" do not. Spaces and dashes inside the number are
// refused. The expression is built once and shared.
const QRegularExpression& marivoPhonePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\+[1-9][0-9]{6,14}$"));
    return pattern;
}

// Returns a pointer into data, valid while data lives, or nullptr when the member is missing. A
// member that is present but null gives a pointer to a JSON null, so callers that treat both alike
// test for both.
const Json* marivoMember(const Json& data, const char* name)
{
    const auto it = data.find(name);
    return it == data.end() ? nullptr : &*it;
}

// Trimming comes before both checks: a text of blanks counts as missing, and blanks around a text
// do not use up its length.
QString marivoText(const Json& data, const char* name, int maxLength)
{
    const Json* value = marivoMember(data, name);
    if (!value || !value->is_string())
        throw CallableError(CallableStatus::InvalidArgument, std::string(name) + " must be a text.");
    const QString text = QString::fromStdString(value->get<std::string>()).trimmed();
    if (text.isEmpty())
        throw CallableError(CallableStatus::InvalidArgument, std::string(name) + " is required.");
    if (text.size() > maxLength)
        throw CallableError(CallableStatus::InvalidArgument, std::string(name) + " is too long.");
    return text;
}

// There is no fallback: a missing flag is refused, and so are 0, 1 and "true". This keeps a
// forgotten "confirmed" or "enabled" from being taken as an answer.
bool marivoBoolean(const Json& data, const char* name)
{
    const Json* value = marivoMember(data, name);
    if (!value || !value->is_boolean())
        throw CallableError(CallableStatus::InvalidArgument, std::string(name) + " must be true or false.");
    return value->get<bool>();
}

// Missing, wrongly typed and infinite values all give nullopt without an error, since the callers
// differ: updatePosition answers that nothing was stored, while dispatchSos refuses the call.
std::optional<double> marivoFiniteNumber(const Json& data, const char* name)
{
    const Json* value = marivoMember(data, name);
    if (!value || !value->is_number())
        return std::nullopt;
    const double number = value->get<double>();
    return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

// An empty text passes and is returned as such: saveMyContact stores it, which clears the number,
// and createDraft takes it as no number. Trimming first means blanks count as empty too.
QString marivoPhone(const Json& data, const char* name)
{
    const Json* value = marivoMember(data, name);
    if (!value || !value->is_string())
        throw CallableError(CallableStatus::InvalidArgument, std::string(name) + " must be a text.");
    const QString phone = QString::fromStdString(value->get<std::string>()).trimmed();
    if (!phone.isEmpty() && !marivoPhonePattern().match(phone).hasMatch())
        throw CallableError(CallableStatus::InvalidArgument,
                            "Enter the phone number with its country code, such as +306912345678.");
    return phone;
}

// Great-circle distance on a sphere of the Earth's mean radius, in nautical miles.
double marivoDistanceNm(double lat1, double lon1, double lat2, double lon2)
{
    // The haversine formula. One degree of latitude gives 3440.065 * pi / 180, about 60.04 miles.
    // Crossing the 180th meridian needs no special case: from 179.5 to -179.5 on the equator dLon
    // is -359 degrees, and the squared sine of its half equals that of half a degree, so the
    // result is again about 60.04.
    constexpr double kEarthRadiusNm = 3440.065;
    const auto radians = [](double degrees) { return degrees * std::numbers::pi / 180.0; };
    const double dLat = radians(lat2 - lat1);
    const double dLon = radians(lon2 - lon1);
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2)
        + std::cos(radians(lat1)) * std::cos(radians(lat2)) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can push the root just above 1 for opposite points, where asin would give NaN; a
    // NaN fails both the jump test and the radius test, so it is capped.
    return 2 * kEarthRadiusNm * std::asin(std::min(1.0, std::sqrt(a)));
}

// A request for help starts only from a fix that still says where the vessel is now. A fix
// whose receiver reported no accuracy is still the vessel's position and passes.
bool marivoFixIsFresh(const Row& position, qint64 now)
{
    // Both bounds are inclusive. The row must carry observed_ms and accuracy, which the queries in
    // createDraft and dispatchSos select for this check.
    return now - position["observed_ms"].toInt() <= MarivoChatFunctions::kPositionMaxAgeMs
        && (position["accuracy"].isNull()
            || position["accuracy"].toReal() <= MarivoChatFunctions::kFreshAccuracyMeters);
}

Json marivoIncident(const Row& row)
{
    // Expects the columns of listInbox's query, with the alias boat_name. The answer carries the
    // vessel's name and position but not the sender's account id.
    Json incident = Json::object();
    incident["id"] = row["id"].toText().toStdString();
    incident["status"] = row["status"].toText().toStdString();
    incident["read"] = row["read"].toInt() != 0;
    incident["sentAt"] = row["sent_ms"].toInt();
    incident["expiresAt"] = row["expires_ms"].toInt();
    incident["boatName"] = row["boat_name"].toText().toStdString();
    incident["details"] = row["details"].toText().toStdString();
    // The member is left out when the sender gave no number, so its presence alone tells a client
    // that there is one to call.
    if (!row["contact_phone"].isNull())
        incident["contactPhone"] = row["contact_phone"].toText().toStdString();
    incident["latitude"] = row["latitude"].toReal();
    incident["longitude"] = row["longitude"].toReal();
    return incident;
}

} // namespace

MarivoChatFunctions::MarivoChatFunctions(CloudStore& store) : m_store(store)
{
}

// The registered handler holds a pointer to this object, which must therefore outlive the calls
// made through the registry.
void MarivoChatFunctions::registerIn(FunctionRegistry& functions)
{
    functions.add("marivoChat", [this](const CallContext& call) { return dispatch(call); });
}

Json MarivoChatFunctions::dispatch(const CallContext& call)
{
    const VerifiedCaller& caller = call.requireCaller();
    if (!call.data.is_object())
        throw CallableError(CallableStatus::InvalidArgument, "The arguments must be an object.");
    const Json* op = marivoMember(call.data, "op");
    const std::string name = op && op->is_string() ? op->get<std::string>() : std::string();
    // The three profile operations are answered before boatId is read, so an account without a
    // vessel can use them.
    if (name == "getMyProfile")
        return getMyProfile(caller);
    if (name == "saveMyProfile")
        return saveMyProfile(caller, call.data);
    if (name == "saveMyContact")
        return saveMyContact(caller, call.data);

    // The name is checked before boatId, so a mistyped operation is reported as such and not as a
    // missing vessel. This set and the branches below must be changed together: a name listed here
    // without a branch of its own would fall through to acknowledge at the end.
    static const std::set<std::string> vesselOperations = {
        "getMySosAlertPreference", "setMySosAlertPreference", "updateMySosPosition", "clearMySosPosition",
        "createSosDraft",          "dispatchMySos",           "listMySosInbox",      "acknowledgeSos"};
    if (!vesselOperations.contains(name))
        throw CallableError(CallableStatus::InvalidArgument, "Unknown Chat V4 operation.");
    const QString boatId = marivoText(call.data, "boatId", kMarivoMaxIdLength);
    // The handlers below take boatId as already checked and do not test access again. A new vessel
    // operation belongs after this call.
    requireVesselAccess(caller, boatId);
    if (name == "getMySosAlertPreference")
        return getAlertPreference(caller, boatId);
    if (name == "setMySosAlertPreference")
        return setAlertPreference(caller, boatId, call.data);
    if (name == "updateMySosPosition")
        return updatePosition(caller, boatId, call.data);
    if (name == "clearMySosPosition")
        return clearPosition(caller, boatId);
    if (name == "createSosDraft")
        return createDraft(caller, boatId, call.data);
    if (name == "dispatchMySos")
        return dispatchSos(caller, boatId, call.data);
    if (name == "listMySosInbox")
        return listInbox(caller, boatId);
    return acknowledge(boatId, call.data);
}

void MarivoChatFunctions::requireVesselAccess(const VerifiedCaller& caller, const QString& boatId)
{
    // Access belongs to the workspace's owner and to its members. EXISTS gives 0 or 1 and not
    // NULL, so the test below needs no case for a missing row.
    const SqlValue allowed = m_store.withDatabase([&](Database& db) {
        return db.scalar(
            QStringLiteral("SELECT EXISTS (SELECT 1 FROM crew_workspaces w WHERE w.id = ?1 AND (w.owner_uid = ?2"
                           " OR EXISTS (SELECT 1 FROM crew_members m WHERE m.workspace_id = w.id AND m.uid = ?2)))"),
            {boatId, caller.uid});
    });
    // An unknown workspace is refused alike, so strangers learn nothing about which ids exist.
    if (allowed.toInt() == 0)
        throw CallableError(CallableStatus::PermissionDenied, "You have no access to this vessel.");
}

// Takes an open database, so it can run inside a caller's own store access or transaction. An
// account that has saved nothing gets a default profile rather than an error.
AssistanceProfile storedAssistanceProfile(Database& db, const QString& uid)
{
    const Rows rows = db.query(
        QStringLiteral("SELECT display_name, phone, show_phone FROM marivo_profiles WHERE uid = ?"), {uid});
    if (rows.empty())
        return {};
    return {rows.front()["display_name"].toText(), rows.front()["phone"].toText(),
            rows.front()["show_phone"].toInt() == 1};
}

Json MarivoChatFunctions::getMyProfile(const VerifiedCaller& caller)
{
    const AssistanceProfile profile = m_store.withDatabase(
        [&](Database& db) { return storedAssistanceProfile(db, caller.uid); });
    return Json{{"displayName", profile.displayName.toStdString()},
                {"phone", profile.phone.toStdString()},
                {"showPhoneOnPosts", profile.showPhoneOnPosts}};
}

// The name is trimmed before it is checked, stored and answered, so the client sees exactly what
// was kept. The upsert sets the name alone: an existing phone number and its visibility stay as
// they are, just as saveMyContact leaves the name.
Json MarivoChatFunctions::saveMyProfile(const VerifiedCaller& caller, const Json& data)
{
    const Json* value = marivoMember(data, "displayName");
    if (!value || !value->is_string())
        throw CallableError(CallableStatus::InvalidArgument, "displayName must be a text.");
    const QString name = QString::fromStdString(value->get<std::string>()).trimmed();
    if (!isValidDisplayName(name))
        throw CallableError(CallableStatus::InvalidArgument, "The display name must be 2 to 60 characters.");
    m_store.withDatabase([&](Database& db) {
        db.execute(QStringLiteral("INSERT INTO marivo_profiles (uid, display_name) VALUES (?1, ?2)"
                                  " ON CONFLICT (uid) DO UPDATE SET display_name = ?2"),
                   {caller.uid, name});
    });
    return Json{{"displayName", name.toStdString()}};
}

Json MarivoChatFunctions::saveMyContact(const VerifiedCaller& caller, const Json& data)
{
    // Both members are checked before the write, so a bad flag does not leave a new number stored
    // with the old visibility.
    const QString phone = marivoPhone(data, "phone");
    const bool show = marivoBoolean(data, "showPhoneOnPosts");
    m_store.withDatabase([&](Database& db) {
        db.execute(QStringLiteral("INSERT INTO marivo_profiles (uid, phone, show_phone) VALUES (?1, ?2, ?3)"
                                  " ON CONFLICT (uid) DO UPDATE SET phone = ?2, show_phone = ?3"),
                   {caller.uid, phone, show});
    });
    return Json{{"phone", phone.toStdString()}, {"showPhoneOnPosts", show}};
}

Json MarivoChatFunctions::getAlertPreference(const VerifiedCaller& caller, const QString& boatId)
{
    // No row means that the caller has not chosen yet, which counts as off: a vessel hears
    // requests only through an account that turned them on.
    const SqlValue enabled = m_store.withDatabase([&](Database& db) {
        return db.scalar(QStringLiteral("SELECT enabled FROM marivo_alert_preferences WHERE boat_id = ? AND uid = ?"),
                         {boatId, caller.uid});
    });
    return Json{{"enabled", !enabled.isNull() && enabled.toInt() != 0}};
}

// The choice is kept per vessel and account, so one crew member turning alerts off does not
// silence another on the same vessel.
Json MarivoChatFunctions::setAlertPreference(const VerifiedCaller& caller, const QString& boatId, const Json& data)
{
    const bool enabled = marivoBoolean(data, "enabled");
    m_store.withDatabase([&](Database& db) {
        db.execute(QStringLiteral("INSERT INTO marivo_alert_preferences (boat_id, uid, enabled) VALUES (?1, ?2, ?3)"
                                  " ON CONFLICT (boat_id, uid) DO UPDATE SET enabled = ?3"),
                   {boatId, caller.uid, enabled});
    });
    return Json{{"enabled", enabled}};
}

// A fix that cannot be used is answered with "stored": false instead of an error, and the fix
// stored before stays in place. Refusals for range, age, accuracy and distance look the same to
// the client.
Json MarivoChatFunctions::updatePosition(const VerifiedCaller& caller, const QString& boatId, const Json& data)
{
    const std::optional<double> latitude = marivoFiniteNumber(data, "latitude");
    const std::optional<double> longitude = marivoFiniteNumber(data, "longitude");
    const std::optional<double> observed = marivoFiniteNumber(data, "observedAt");
    // A receiver without dilution of precision reports no accuracy: missing or null is stored
    // as unknown, while a reported one must be plausible.
    const Json* accuracyGiven = marivoMember(data, "accuracyMeters");
    // An accuracy that is present but unusable is not taken as unknown: null or no member passes,
    // while "5" as a text or -1 makes the whole fix unusable.
    const bool accuracyUnknown = !accuracyGiven || accuracyGiven->is_null();
    const std::optional<double> accuracy = marivoFiniteNumber(data, "accuracyMeters");
    const bool accuracyUsable = accuracyUnknown || (accuracy && *accuracy >= 0 && *accuracy <= kMaxAccuracyMeters);
    const qint64 now = server::nowMs();
    // The presence tests come first in the chain because the comparisons read the optionals'
    // values. A time ahead of the server's clock is refused, as it would keep a fix looking fresh
    // for too long. Latitude runs from -90 to 90 and longitude from -180 to 180, ends included.
    const bool usable = latitude && longitude && accuracyUsable && observed && std::abs(*latitude) <= 90
        && std::abs(*longitude) <= 180 && *observed <= double(now) && *observed >= double(now - kPositionMaxAgeMs);
    if (!usable)
        return Json{{"stored", false}};
    const bool stored = m_store.inTransaction([&](Database& db) {
        // No vessel covers this distance between two recent fixes: such a fix is a declared
        // position, the way to map where the network's vessels are.
        const Rows previous = db.query(
            QStringLiteral("SELECT latitude, longitude FROM marivo_positions WHERE uid = ? AND observed_ms > ?"
                           " ORDER BY observed_ms DESC LIMIT 1"),
            {caller.uid, now - kRecentPositionMs});
        // The earlier fix is the account's newest one on whichever vessel, not just on this one,
        // so switching vessels does not reset the distance. Without a fix inside the recent window
        // there is nothing to measure against and the new one is stored.
        if (!previous.empty()
            && marivoDistanceNm(previous.front()["latitude"].toReal(), previous.front()["longitude"].toReal(),
                                *latitude, *longitude)
                > kMaxPositionJumpNm)
            return false;
        // An unknown accuracy is stored as NULL.
        db.execute(
            QStringLiteral("INSERT INTO marivo_positions (boat_id, uid, latitude, longitude, accuracy, observed_ms)"
                           " VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (boat_id, uid) DO UPDATE SET"
                           " latitude = ?3, longitude = ?4, accuracy = ?5, observed_ms = ?6"),
            {boatId, caller.uid, *latitude, *longitude, accuracy, qint64(std::floor(*observed))});
        return true;
    });
    return Json{{"stored", stored}};
}

// Removes the caller's own fix on this vessel and leaves those of other crew members. Clearing
// when nothing is stored succeeds as well. Afterwards a draft or a dispatch from this vessel is
// refused until the caller shares a new fix.
Json MarivoChatFunctions::clearPosition(const VerifiedCaller& caller, const QString& boatId)
{
    m_store.withDatabase([&](Database& db) {
        db.execute(QStringLiteral("DELETE FROM marivo_positions WHERE boat_id = ? AND uid = ?"), {boatId, caller.uid});
    });
    return Json::object();
}

// Creates the request in the draft state and alerts nobody; deliveries are written by dispatchSos.
// The requestId is the client's own key, which makes a repeated call return the first draft
// instead of adding another.
Json MarivoChatFunctions::createDraft(const VerifiedCaller& caller, const QString& boatId, const Json& data)
{
    const QString requestId = marivoText(data, "requestId", kMarivoMaxIdLength);
    const QString details = marivoText(data, "details", kMarivoMaxDetailsLength);
    std::optional<QString> contactPhone;
    // A missing, null or empty number ends as no value and is stored as NULL, which later leaves
    // contactPhone out of the inbox entry. A number that is given but malformed refuses the whole
    // call.
    if (const Json* given = marivoMember(data, "contactPhone"); given && !given->is_null()) {
        contactPhone = marivoPhone(data, "contactPhone");
        if (contactPhone->isEmpty())
            contactPhone.reset();
    }
    const qint64 now = server::nowMs();
    const QString id = m_store.inTransaction([&](Database& db) {
        // Looked up before the position, so a client repeating a call whose answer was lost still
        // gets its draft when the fix has grown old by then. The stored details stay those of the
        // first call.
        const SqlValue existing = db.scalar(
            QStringLiteral("SELECT id FROM marivo_incidents WHERE uid = ? AND request_id = ?"),
            {caller.uid, requestId});
        if (!existing.isNull())
            return existing.toText();
        // The sender's position is the one the network holds, never what the request says.
        const Rows position = db.query(
            QStringLiteral("SELECT latitude, longitude, accuracy, observed_ms FROM marivo_positions"
                           " WHERE boat_id = ? AND uid = ? AND observed_ms > ?"),
            {boatId, caller.uid, now - kRecentPositionMs});
        // Two separate refusals: this one when no fix lies within the recent window, the next when
        // there is one but it is too old or too inaccurate to start a request.
        if (position.empty())
            throw CallableError(CallableStatus::FailedPrecondition, "Share a recent GPS position first.");
        if (!marivoFixIsFresh(position.front(), now))
            throw CallableError(CallableStatus::FailedPrecondition, "Fresh accurate GPS fix required.");
        const QString created = QStringLiteral("sos_") + QString::fromStdString(server::randomBase64Url(18));
        db.execute(
            QStringLiteral("INSERT INTO marivo_incidents (id, uid, boat_id, request_id, status, details, contact_phone,"
                           " latitude, longitude) VALUES (?, ?, ?, ?, 'draft', ?, ?, ?, ?)"),
            {created, caller.uid, boatId, requestId, details, contactPhone, position.front()["latitude"].toReal(),
             position.front()["longitude"].toReal()});
        return created;
    });
    return Json{{"incidentId", id.toStdString()}, {"contactPhoneSaved", contactPhone.has_value()}};
}

// Sends a draft to the listening vessels within the radius. The checks run in order inside one
// transaction: the draft, the waiting time, the sender's fix. A call refused by one of them throws
// before the attempt is recorded, so it does not start a new waiting time.
Json MarivoChatFunctions::dispatchSos(const VerifiedCaller& caller, const QString& boatId, const Json& data)
{
    const QString incidentId = marivoText(data, "incidentId", kMarivoMaxIdLength);
    if (!marivoBoolean(data, "confirmed"))
        throw CallableError(CallableStatus::InvalidArgument, "Confirm the SOS before sending it.");
    const std::optional<double> radius = marivoFiniteNumber(data, "radiusNm");
    if (!radius || *radius <= 0)
        throw CallableError(CallableStatus::InvalidArgument, "radiusNm must be a positive number.");
    // A radius above the maximum is lowered quietly, not refused, so the caller may have searched
    // a smaller circle than asked for.
    const double radiusNm = std::min(*radius, kMaxRadiusNm);
    const qint64 now = server::nowMs();
    const qint64 recipients = m_store.inTransaction([&](Database& db) {
        // The id, the account and the vessel must all match, so another crew member's draft is
        // answered as not found, like an unknown one.
        const Rows incident = db.query(
            QStringLiteral("SELECT status FROM marivo_incidents WHERE id = ? AND uid = ? AND boat_id = ?"),
            {incidentId, caller.uid, boatId});
        if (incident.empty())
            throw CallableError(CallableStatus::NotFound, "SOS not found.");
        // Sending turns the draft active below, so repeating a successful dispatch stops here and
        // does not deliver twice.
        if (incident.front()["status"].toText() != QLatin1String("draft"))
            throw CallableError(CallableStatus::FailedPrecondition, "Only a draft can be sent.");
        const SqlValue lastAttempt = db.scalar(
            QStringLiteral("SELECT attempted_ms FROM marivo_dispatch_attempts WHERE uid = ?"), {caller.uid});
        // The waiting time is counted per account, not per vessel or draft, so neither another
        // vessel nor a new draft shortens it. The first search of an account has no row and
        // passes.
        if (!lastAttempt.isNull() && now - lastAttempt.toInt() < kDispatchIntervalMs)
            throw CallableError(CallableStatus::ResourceExhausted, "Wait 60 seconds before another SOS.");
        // The fix is read again, although the draft already holds a position: time may have passed
        // since, and the search and the alert should start from where the vessel is now.
        const Rows origin = db.query(
            QStringLiteral("SELECT latitude, longitude, accuracy, observed_ms FROM marivo_positions"
                           " WHERE boat_id = ? AND uid = ? AND observed_ms > ?"),
            {boatId, caller.uid, now - kRecentPositionMs});
        if (origin.empty())
            throw CallableError(CallableStatus::FailedPrecondition, "Share a recent GPS position first.");
        if (!marivoFixIsFresh(origin.front(), now))
            throw CallableError(CallableStatus::FailedPrecondition, "Share a fresh accurate GPS position first.");
        // Every search counts, whether it reaches anyone or not: an answer of "nobody" tells
        // where vessels are not.
        db.execute(QStringLiteral("INSERT INTO marivo_dispatch_attempts (uid, attempted_ms) VALUES (?1, ?2)"
                                  " ON CONFLICT (uid) DO UPDATE SET attempted_ms = ?2"),
                   {caller.uid, now});
        const double latitude = origin.front()["latitude"].toReal();
        const double longitude = origin.front()["longitude"].toReal();
        // A vessel is reached through another account that listens there: the sender's own
        // listening, on any of his vessels, would only count a vessel where nobody else hears.
        const Rows candidates = db.query(
            QStringLiteral(
                "SELECT DISTINCT p.boat_id, p.latitude, p.longitude FROM marivo_positions p"
                " JOIN marivo_alert_preferences a ON a.boat_id = p.boat_id AND a.uid = p.uid AND a.enabled = 1"
                " JOIN crew_workspaces w ON w.id = p.boat_id"
                " WHERE p.boat_id <> ? AND p.uid <> ? AND p.observed_ms > ? ORDER BY p.boat_id"),
            {boatId, caller.uid, now - kRecentPositionMs});
        // A vessel may appear once per listening account with different fixes, and the set counts
        // it once. With a radius of 5, two members' fixes on one vessel at 4 and 9 miles make one
        // recipient: the nearer fix is enough.
        std::set<QString> reached;
        for (const Row& candidate : candidates) {
            if (marivoDistanceNm(latitude, longitude, candidate["latitude"].toReal(), candidate["longitude"].toReal())
                <= radiusNm)
                reached.insert(candidate["boat_id"].toText());
        }
        if (reached.empty())
            return qint64(0); // committed, so the attempt stays counted
        // The draft's position is replaced by the fix just searched from, so recipients see the
        // one that selected them. From here the request is active and stays in inboxes until
        // expires_ms.
        db.execute(
            QStringLiteral("UPDATE marivo_incidents SET status = 'active', sent_ms = ?, expires_ms = ?, latitude = ?,"
                           " longitude = ? WHERE id = ?"),
            {now, now + kIncidentLifetimeMs, latitude, longitude, incidentId});
        // One delivery per vessel, not per person: its crew shares the entry and its read mark.
        for (const QString& vessel : reached)
            db.execute(QStringLiteral("INSERT INTO marivo_deliveries (incident_id, boat_id) VALUES (?, ?)"),
                       {incidentId, vessel});
        return qint64(reached.size());
    });
    // Thrown after the transaction has ended, because an exception inside it would undo the
    // recorded attempt. The request is still a draft and can be sent again after the waiting time.
    if (recipients == 0)
        throw CallableError(CallableStatus::FailedPrecondition, "No opted-in vessels with a recent position in range.");
    return Json{{"incidentId", incidentId.toStdString()}, {"recipients", recipients}};
}

// Runs on the caller's open database, so it can be part of a larger transaction. Deliveries go
// first: those that this vessel's requests left in other inboxes are found through
// marivo_incidents, and once those rows were gone they could not be matched. Profiles and dispatch
// attempts belong to accounts and stay.
void MarivoChatFunctions::forgetVessel(Database& db, const QString& boatId)
{
    db.execute(QStringLiteral("DELETE FROM marivo_deliveries WHERE boat_id = ?1"
                              " OR incident_id IN (SELECT id FROM marivo_incidents WHERE boat_id = ?1)"),
               {boatId});
    db.execute(QStringLiteral("DELETE FROM marivo_incidents WHERE boat_id = ?"), {boatId});
    db.execute(QStringLiteral("DELETE FROM marivo_positions WHERE boat_id = ?"), {boatId});
    db.execute(QStringLiteral("DELETE FROM marivo_alert_preferences WHERE boat_id = ?"), {boatId});
}

Json MarivoChatFunctions::listInbox(const VerifiedCaller& caller, const QString& boatId)
{
    // The sender's own request is never news to him, on whichever vessel he reads: he would be
    // alarmed by his own call while he needs his hands.
    const Rows rows = m_store.withDatabase([&](Database& db) {
        // Expiry is applied on reading: an entry disappears from the inbox when its time has
        // passed, without its row being changed. The LEFT JOIN keeps a request whose sender's
        // workspace is gone, since the call for help matters more than the vessel's name.
        return db.query(
            QStringLiteral("SELECT i.id, i.status, d.read, i.sent_ms, i.expires_ms, w.name AS boat_name, i.details,"
                           " i.contact_phone, i.latitude, i.longitude FROM marivo_deliveries d"
                           " JOIN marivo_incidents i ON i.id = d.incident_id"
                           " LEFT JOIN crew_workspaces w ON w.id = i.boat_id"
                           " WHERE d.boat_id = ? AND i.expires_ms > ? AND i.uid <> ? ORDER BY i.sent_ms DESC, i.id"),
            {boatId, server::nowMs(), caller.uid});
    });
    Json incidents = Json::array();
    for (const Row& row : rows)
        incidents.push_back(marivoIncident(row));
    return Json{{"incidents", incidents}};
}

// Marks the delivery as read for the whole vessel, so the other crew members see it as read too.
// It does not change the request itself or its status.
Json MarivoChatFunctions::acknowledge(const QString& boatId, const Json& data)
{
    const QString incidentId = marivoText(data, "incidentId", kMarivoMaxIdLength);
    const Json* response = marivoMember(data, "response");
    // The comparison is with a JSON text, so true or "READ" is refused like a missing response.
    if (!response || *response != "read")
        throw CallableError(CallableStatus::InvalidArgument, "response must be \"read\".");
    const int changed = m_store.withDatabase([&](Database& db) {
        return db.execute(QStringLiteral("UPDATE marivo_deliveries SET read = 1 WHERE incident_id = ? AND boat_id = ?"),
                          {incidentId, boatId});
    });
    // No row means that this vessel did not receive such a request, whether or not the id exists
    // elsewhere. Acknowledging twice still matches the row and succeeds.
    if (changed == 0)
        throw CallableError(CallableStatus::NotFound, "SOS not found.");
    return Json::object();
}

} // namespace pelorin::cloud
