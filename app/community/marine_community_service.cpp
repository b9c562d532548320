#include "app/community/marine_community_service.h"

#include "app/account/current_user.h"
#include "app/account/operation_request.h"
#include "app/community/community_function_error.h"
#include "app/core/errors.h"
#include "app/core/http_client.h"
#include "app/core/service_failure_text.h"
#include "app/community/job_notification_sound.h"

namespace pelorin {

namespace {

FormatError unexpectedCommunityAnswer()
{
    return FormatError(QStringLiteral("The community service answered in an unexpected form."),
                       QStringLiteral("Η υπηρεσία κοινότητας απάντησε σε μη αναμενόμενη μορφή."));
}

// "NOT_FOUND" -> "not-found", the form callers compare against.
QString communityStatusCode(const JsonValue& status)
{
    return status.isString() ? status.toString().toLower().replace(QLatin1Char('_'), QLatin1Char('-'))
                             : QStringLiteral("unknown");
}

std::vector<JsonValue> communityMaps(const JsonValue& answer, const QString& field)
{
    const JsonValue* list = answer.find(field);
    if (!list || !list->isArray())
        throw unexpectedCommunityAnswer();
    std::vector<JsonValue> maps = list->items();
    for (const JsonValue& item : maps) {
        if (!item.isObject())
            throw unexpectedCommunityAnswer();
    }
    return maps;
}

} // namespace

MarineCommunityService& MarineCommunityService::instance()
{
    static MarineCommunityService service;
    return service;
}

QCoro::Task<JsonValue> MarineCommunityService::call(QString op, JsonValue payload)
{
    const QString token = co_await signedInIdToken();
    HttpRequest request = operationRequest(QStringLiteral("marineCommunity"), op, payload, token, kTimeout);
    const HttpResponse response = co_await HttpClient::instance().send(std::move(request));

    JsonValue answer;
    try {
        answer = JsonValue::parse(response.body);
    } catch (const FormatError&) {
        throw unexpectedCommunityAnswer();
    }
    if (!answer.isObject())
        throw unexpectedCommunityAnswer();
    if (const JsonValue* error = answer.find(QStringLiteral("error")); error && error->isObject()) {
        const JsonValue message = error->value(QStringLiteral("message"));
        throw CommunityFunctionError(communityStatusCode(error->value(QStringLiteral("status"))),
                                     message.isString() ? message.toString() : QStringLiteral("Community request failed."),
                                     QStringLiteral("Το αίτημα της κοινότητας απέτυχε: ") + greekServiceFailure(response.status));
    }
    const JsonValue* result = answer.find(QStringLiteral("result"));
    if (response.status != 200 || !result || !result->isObject())
        throw unexpectedCommunityAnswer();
    JsonValue copy = *result;
    co_return copy;
}

QCoro::Task<std::vector<JsonValue>> MarineCommunityService::notifications()
{
    const QString uid = CurrentUser::instance().uid();
    const JsonValue answer = co_await call(QStringLiteral("notifications"));
    // Events fetched for one account are never shown to the next.
    if (CurrentUser::instance().uid() != uid)
        co_return std::vector<JsonValue>{};
    std::vector<JsonValue> kept;
    for (JsonValue& event : communityMaps(answer, QStringLiteral("events"))) {
        const bool ownInterest = event.value(QStringLiteral("type")).isString()
            && event.value(QStringLiteral("type")).toString() == QLatin1String("interest")
            && event.value(QStringLiteral("interestUid")).isString()
            && event.value(QStringLiteral("interestUid")).toString() == uid;
        if (!ownInterest)
            kept.push_back(std::move(event));
    }
    // Every fetch, whoever asked for it, is what lets the job-listing sound hear new jobs.
    if (!uid.isEmpty())
        JobNotificationSound::instance().observe(uid, kept);
    co_return kept;
}

QCoro::Task<> MarineCommunityService::markNotificationRead(QString eventId)
{
    JsonValue payload = JsonValue::object();
    payload.insert(QStringLiteral("eventId"), eventId);
    co_await call(QStringLiteral("markNotificationRead"), std::move(payload));
}

} // namespace pelorin
