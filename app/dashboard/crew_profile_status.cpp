/*
 * Decides whether a crew profile is filled in, from a JSON value at hand or from one fetched
 * through the platform. fetchCrewProfileComplete() hands the profile map to
 * isCrewProfileComplete(), which reads fields through crewProfileText(). The fetched result has
 * three states, and none means unknown, not incomplete.
 */
#include "app/dashboard/crew_profile_status.h"

#include "app/account/platform_callable.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"

#include <QDate>
#include <QRegularExpression>

namespace pelorin {

namespace {

// A value that is not a string comes back as its JSON text, so a document number stored as the
// number 12345 reads "12345" and counts as filled in. Null reads as empty.
QString crewProfileText(const JsonValue& profile, const char* key)
{
    const JsonValue value = profile.value(QString::fromLatin1(key));
    if (value.isNull())
        return {};
    return value.isString() ? value.toString() : QString::fromUtf8(value.serialize());
}

} // namespace

bool isCrewProfileComplete(const JsonValue& profile)
{
    if (!profile.isObject())
        return false;
    for (const char* key : {"firstName", "lastName", "documentNumber"}) {
        if (crewProfileText(profile, key).trimmed().isEmpty())
            return false;
    }
    // Compared as stored, without trimming: "m" or "M " fails.
    const QString sex = crewProfileText(profile, "sex");
    if (sex != QLatin1String("M") && sex != QLatin1String("F"))
        return false;
    static const QRegularExpression nationality(QStringLiteral("^[A-Z]{3}$"));
    if (!nationality.match(crewProfileText(profile, "nationality")).hasMatch())
        return false;
    static const QRegularExpression birthDate(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QString born = crewProfileText(profile, "birthDate");
    // The pattern fixes the shape and QDate the calendar: "2023-02-30" matches the pattern but is
    // no real day, so it fails.
    return birthDate.match(born).hasMatch() && QDate::fromString(born, QStringLiteral("yyyy-MM-dd")).isValid();
}

QCoro::Task<std::optional<bool>> fetchCrewProfileComplete()
{
    try {
        const PlatformCallable function(QStringLiteral("privateCrewProfile"));
        JsonValue arguments = JsonValue::object();
        arguments.insert(QStringLiteral("op"), QStringLiteral("get"));
        const JsonValue answer = co_await function.call(arguments);
        const JsonValue profile = answer.isObject() ? answer.value(QStringLiteral("profile")) : JsonValue();
        // Caught just below, so a malformed answer ends as none, like a failed call.
        if (!profile.isObject())
            throw FormatError(QStringLiteral("The crew profile answer holds no profile map."));
        co_return isCrewProfileComplete(profile);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Crew profile status unavailable: ") + errorText(error));
        co_return std::nullopt;
    }
}

} // namespace pelorin
