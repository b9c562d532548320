/*
 * Reads and saves the signed-in user's crew profile, and the consent given per boat for crew
 * manifests, through cloud functions. The methods are static coroutines that share no state, so
 * they can be called in any order. None of them catches an exception, so a failed call or a
 * malformed answer reaches whoever awaits the task. The reader at the end only joins a profile
 * fetch to the name test.
 */
#include "app/maritime_cv/maritime_identity_service.h"

#include "app/account/callable_function.h"
#include "app/account/operation_request.h"
#include "app/account/platform_callable.h"
#include "app/charters/crew_manifest_export.h"
#include "app/charters/crew_manifest_rules.h"
#include "app/core/errors.h"
#include "app/crew/crew_access_service.h"
#include "app/maritime_cv/maritime_identity_rules.h"

namespace pelorin {

QCoro::Task<JsonValue> MaritimeIdentityService::fetchProfile()
{
    const PlatformCallable function(QStringLiteral("privateCrewProfile"), kTimeout);
    QCoro::Task<JsonValue> calling = function.call(
        JsonValue(JsonValue::Members{{QStringLiteral("op"), QStringLiteral("get")}}));
    const JsonValue answer = co_await std::move(calling);
    // An answer that is not an object becomes a default value here, so the single check below
    // covers a malformed answer as well as a missing or wrongly typed profile.
    const JsonValue profile = answer.isObject() ? answer.value(QStringLiteral("profile")) : JsonValue();
    if (!profile.isObject())
        throw FormatError(QStringLiteral("The crew profile answer holds no profile map."),
                          QStringLiteral("Η απάντηση του προφίλ πληρώματος δεν έχει στοιχεία προφίλ."));
    co_return profile;
}

QCoro::Task<> MaritimeIdentityService::saveProfile(JsonValue profile)
{
    // A refusal's code and message are what the user is told, so this call keeps them.
    const QString token = co_await signedInIdToken();
    // The profile is a by-value parameter, so it survives the wait for the token in the
    // coroutine's frame and can then be moved into the request.
    HttpRequest request = operationRequest(
        QStringLiteral("privateCrewProfile"), QStringLiteral("save"),
        JsonValue(JsonValue::Members{{QStringLiteral("profile"), std::move(profile)}}), token, kTimeout);
    QCoro::Task<JsonValue> calling = callCallable(
        std::move(request),
        {QStringLiteral("The crew profile service did not answer in time."),
         QStringLiteral("The crew profile service answered unreadably (HTTP %1)."), QString()});
    co_await std::move(calling);
}

QCoro::Task<std::vector<MaritimeConsentBoat>> MaritimeIdentityService::consentBoats()
{
    QCoro::Task<JsonValue> listing = CrewAccessService::instance().call(QStringLiteral("listBoats"));
    const JsonValue answer = co_await std::move(listing);
    const JsonValue boats = answer.value(QStringLiteral("boats"));
    if (!boats.isNull() && !boats.isArray())
        throw FormatError(QStringLiteral("Unexpected boat list."), QStringLiteral("Μη αναμενόμενη λίστα σκαφών."));
    const JsonValue::Array none;
    // Both boats and none live until the coroutine ends, so list stays usable across the awaits
    // inside the loop.
    const JsonValue::Array& list = boats.isArray() ? boats.items() : none;
    std::vector<MaritimeConsentBoat> found;
    for (const JsonValue& boat : list) {
        // One entry of the wrong type fails the whole call; the boats already collected are not
        // returned.
        if (!boat.isObject())
            throw FormatError(QStringLiteral("Unexpected boat list."), QStringLiteral("Μη αναμενόμενη λίστα σκαφών."));
        MaritimeConsentBoat entry{crewManifestText(boat.value(QStringLiteral("id"))),
                                  crewManifestText(boat.value(QStringLiteral("name"))), false};
        QCoro::Task<JsonValue> asking = CrewManifestExport::call(QStringLiteral("consentStatus"),
                                                                 {{QStringLiteral("boatId"), JsonValue(entry.id)}});
        const JsonValue status = co_await std::move(asking);
        const JsonValue allowed = status.value(QStringLiteral("allowed"));
        // The type is tested before the value, so a missing field, the number 1 or the text "true"
        // all count as no consent.
        entry.allowed = allowed.isBool() && allowed.toBool();
        found.push_back(std::move(entry));
    }
    co_return found;
}

QCoro::Task<> MaritimeIdentityService::setConsent(QString boatId, bool allowed)
{
    QCoro::Task<JsonValue> setting = CrewManifestExport::call(
        QStringLiteral("setConsent"),
        {{QStringLiteral("boatId"), JsonValue(boatId)}, {QStringLiteral("allowed"), JsonValue(allowed)}});
    co_await std::move(setting);
}

// An exception is not turned into false, so the caller can tell missing names from a profile that
// could not be fetched.
QCoro::Task<bool> MaritimeIdentityScreenProfileReader::read()
{
    QCoro::Task<JsonValue> fetching = MaritimeIdentityService::fetchProfile();
    const JsonValue profile = co_await std::move(fetching);
    co_return maritimeIdentityNamed(profile);
}

} // namespace pelorin
