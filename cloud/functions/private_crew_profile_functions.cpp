/*
 * Saves and returns one account's identity details as a JSON text in a row keyed by its uid. A
 * call enters through dispatch, which settles the caller and then picks the read or the write. The
 * write runs the given object through a table of fields and checks, and stores the result whole.
 * Reading back is tolerant where writing is strict: a damaged row reads as an empty profile.
 * Completeness is judged separately, so a half-filled profile can be saved.
 */
#include "cloud/functions/private_crew_profile_functions.h"

#include "cloud/callable_error.h"
#include "cloud/server_support.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

namespace pelorin::cloud {

namespace {

struct CrewProfileField {
    // Serves as the key in the request, in the stored JSON and in error messages, so renaming one
    // would orphan the values already saved under it.
    const char* key;
    // Counted in UTF-16 units after trimming, so a character outside the basic plane takes two.
    int maxLength;
    // Empty: any text up to maxLength; else the only accepted values besides "".
    QStringList choices;
};

// The stored order is the order the profile is answered in.
const std::vector<CrewProfileField>& crewProfileFields()
{
    static const std::vector<CrewProfileField> fields{
        {"firstName", 80, {}},
        {"lastName", 80, {}},
        {"birthDate", 10, {}},
        {"birthPlace", 80, {}},
        {"nationality", 3, {}},
        {"documentNumber", 60, {}},
        {"sex", 1, {QStringLiteral("M"), QStringLiteral("F"), QStringLiteral("X")}},
        {"documentType", 8, {QStringLiteral("id"), QStringLiteral("passport"), QStringLiteral("other")}},
    };
    return fields;
}

bool crewProfileDateIsValid(const QString& text)
{
    // The pattern fixes the digit layout and QDate checks the calendar: "2023-02-29" passes the
    // first and fails the second.
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return pattern.match(text).hasMatch() && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

// A missing key is refused, while an empty or blank text is accepted as "not filled in".
QString crewProfileValue(const Json& profile, const CrewProfileField& field)
{
    const auto it = profile.find(field.key);
    if (it == profile.end() || !it->is_string())
        throw CallableError(CallableStatus::InvalidArgument, std::string("profile.") + field.key + " must be a text.");
    const QString text = QString::fromStdString(it->get<std::string>()).trimmed();
    const std::string name(field.key);
    // Must come before the checks below, since "" is in no choices list and matches neither the
    // date nor the country pattern.
    if (text.isEmpty())
        return text;
    // The comparison is case-sensitive, so "m" is refused for sex.
    if (!field.choices.isEmpty() && !field.choices.contains(text))
        throw CallableError(CallableStatus::InvalidArgument, "profile." + name + " is not one of the allowed values.");
    if (text.size() > field.maxLength)
        throw CallableError(CallableStatus::InvalidArgument, "profile." + name + " is too long.");
    if (name == "birthDate" && !crewProfileDateIsValid(text))
        throw CallableError(CallableStatus::InvalidArgument, "profile.birthDate must be a date as YYYY-MM-DD.");
    static const QRegularExpression countryCode(QStringLiteral("^[A-Z]{3}$"));
    if (name == "nationality" && !countryCode.match(text).hasMatch())
        throw CallableError(CallableStatus::InvalidArgument, "profile.nationality must be three capital letters.");
    return text;
}

// Lenient counterpart of crewProfileValue: a missing or non-text value reads as empty instead of
// throwing, so a readiness check can run on {}.
QString crewProfileText(const Json& profile, const char* key)
{
    const auto it = profile.find(key);
    return it != profile.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

} // namespace

Json storedCrewProfile(Database& db, const QString& uid)
{
    const SqlValue stored = db.scalar(QStringLiteral("SELECT profile FROM private_crew_profiles WHERE uid = ?"), {uid});
    if (stored.isNull())
        return Json::object();
    // With exceptions switched off, malformed text gives a discarded value, which is not an object
    // and so ends as {} below.
    Json profile = Json::parse(stored.toText().toStdString(), nullptr, false);
    return profile.is_object() ? profile : Json::object();
}

bool crewProfileIsReady(const Json& profile)
{
    static const QRegularExpression countryCode(QStringLiteral("^[A-Z]{3}$"));
    const QString sex = crewProfileText(profile, "sex");
    // "X" can be saved but leaves the profile not ready; birthPlace and documentType have no
    // influence here.
    return !crewProfileText(profile, "firstName").trimmed().isEmpty()
        && !crewProfileText(profile, "lastName").trimmed().isEmpty()
        && !crewProfileText(profile, "documentNumber").trimmed().isEmpty()
        && (sex == QLatin1String("M") || sex == QLatin1String("F"))
        && countryCode.match(crewProfileText(profile, "nationality")).hasMatch()
        && crewProfileDateIsValid(crewProfileText(profile, "birthDate"));
}

PrivateCrewProfileFunctions::PrivateCrewProfileFunctions(CloudStore& store) : m_store(store)
{
}

void PrivateCrewProfileFunctions::registerIn(FunctionRegistry& functions)
{
    // The handler captures this, so the object must outlive any call made through the registry.
    functions.add("privateCrewProfile", [this](const CallContext& call) { return dispatch(call); });
}

Json PrivateCrewProfileFunctions::dispatch(const CallContext& call)
{
    const VerifiedCaller& caller = call.requireCaller();
    if (!call.data.is_object())
        throw CallableError(CallableStatus::InvalidArgument, "The arguments must be an object.");
    const auto op = call.data.find("op");
    // A missing or non-text "op" becomes an empty name and ends in the unknown-operation error.
    const std::string name = op != call.data.end() && op->is_string() ? op->get<std::string>() : std::string();
    if (name == "get")
        return get(caller);
    if (name == "save")
        return save(caller, call.data);
    throw CallableError(CallableStatus::InvalidArgument, "Unknown profile operation.");
}

Json PrivateCrewProfileFunctions::get(const VerifiedCaller& caller)
{
    return Json{{"profile", m_store.withDatabase([&](Database& db) { return storedCrewProfile(db, caller.uid); })}};
}

Json PrivateCrewProfileFunctions::save(const VerifiedCaller& caller, const Json& data)
{
    const auto given = data.find("profile");
    if (given == data.end() || !given->is_object())
        throw CallableError(CallableStatus::InvalidArgument, "profile must be an object.");
    // Built afresh from the field table, so unknown keys in the request are dropped. Every field
    // is checked before the database is touched, so one bad value leaves the earlier profile as it
    // was.
    Json profile = Json::object();
    for (const CrewProfileField& field : crewProfileFields())
        profile[field.key] = crewProfileValue(*given, field).toStdString();
    m_store.withDatabase([&](Database& db) {
        // The conflict clause replaces the whole profile, with no merging: a field sent as ""
        // erases its saved value.
        db.execute(QStringLiteral(
                       "INSERT INTO private_crew_profiles (uid, profile, updated_ms) VALUES (?, ?, ?)"
                       " ON CONFLICT (uid) DO UPDATE SET profile = excluded.profile, updated_ms = excluded.updated_ms"),
                   {caller.uid, QString::fromStdString(profile.dump()), server::nowMs()});
    });
    return Json::object();
}

} // namespace pelorin::cloud
