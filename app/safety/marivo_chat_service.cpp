/*
 * Turns typed requests to the assistance network into an operation name and a JSON argument
 * object, and sends them all through call(). That method awaits the user's token, then the cloud
 * function, and hands on the reply only when it is an object. The position and draft requests add
 * members conditionally; the others send a fixed set. The instance keeps nothing between requests
 * but the counter behind createRequestId().
 */
#include "app/safety/marivo_chat_service.h"

#include "app/account/operation_request.h"
#include "app/core/http_client.h"
#include "app/safety/marivo_position.h"

#include <cmath>

namespace pelorin {

namespace {

JsonValue marivoArguments(std::initializer_list<std::pair<const char*, JsonValue>> members)
{
    JsonValue object = JsonValue::object();
    for (const auto& [key, value] : members)
        object.insert(QString::fromUtf8(key), value);
    return object;
}

// JSON has no "not a number": an accuracy the source did not report goes as null, and the
// network decides what such a fix is worth.
JsonValue marivoAccuracy(const PositionFix& fix)
{
    // isfinite is false for infinities as well as for not a number, so both go as null; 12.5 goes
    // as 12.5.
    return std::isfinite(fix.accuracyMeters) ? JsonValue(fix.accuracyMeters) : JsonValue();
}

} // namespace

MarivoChatService& MarivoChatService::instance()
{
    // Built on the first call and shared from then on, which is what makes m_requestSequence count
    // for the whole process.
    static MarivoChatService service;
    return service;
}

QCoro::Task<JsonValue> MarivoChatService::call(QString op, JsonValue arguments)
{
    // The token comes first: without a sign-in the error leaves here, before any request is built.
    // op and arguments are taken by value because the coroutine reads them after this suspension,
    // when the caller's own objects may be gone.
    const QString token = co_await signedInIdToken();
    // The %1 stays open here: the text is handed to callCallable unfilled and gets its number
    // below only for a reply of the wrong shape.
    const QString unreadable = QStringLiteral("The assistance network answered unreadably (HTTP %1).");
    QCoro::Task<JsonValue> called = callCallable(
        operationRequest(QStringLiteral("marivoChat"), op, arguments, token, kTimeout),
        {QStringLiteral("The assistance network did not answer in time."), unreadable,
         QStringLiteral("The assistance request failed.")});
    JsonValue result = co_await std::move(called);
    // A reply that parsed but is a list, a text or null is reported as "internal" with HTTP 200.
    // Callers can therefore look up members of the result without checking its type first.
    if (!result.isObject())
        throw CloudFunctionError(QStringLiteral("internal"), unreadable.arg(200));
    co_return result;
}

QString MarivoChatService::createRequestId()
{
    // The wall clock can give the same microsecond twice or be set back, so time alone does not
    // make an id unique. fetch_add returns the value before the increment and is atomic: two calls
    // in microsecond 5000 of a new process give 5000_0 and 5000_1, even from different threads.
    // The counter restarts at 0 with the process, where the time part tells the runs apart.
    const qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    return QStringLiteral("%1_%2").arg(micros).arg(m_requestSequence.fetch_add(1));
}

QCoro::Task<JsonValue> MarivoChatService::getMyProfile()
{
    return call(QStringLiteral("getMyProfile"));
}

QCoro::Task<JsonValue> MarivoChatService::saveMyProfile(QString displayName)
{
    return call(QStringLiteral("saveMyProfile"), marivoArguments({{"displayName", displayName}}));
}

QCoro::Task<JsonValue> MarivoChatService::saveMyContact(QString phone, bool showPhoneOnPosts)
{
    return call(QStringLiteral("saveMyContact"),
                marivoArguments({{"phone", phone}, {"showPhoneOnPosts", showPhoneOnPosts}}));
}

QCoro::Task<JsonValue> MarivoChatService::getMySosAlertPreference(QString boatId)
{
    return call(QStringLiteral("getMySosAlertPreference"), marivoArguments({{"boatId", boatId}}));
}

QCoro::Task<JsonValue> MarivoChatService::setMySosAlertPreference(QString boatId, bool enabled)
{
    return call(QStringLiteral("setMySosAlertPreference"), marivoArguments({{"boatId", boatId}, {"enabled", enabled}}));
}

QCoro::Task<JsonValue> MarivoChatService::clearMySosPosition(QString boatId)
{
    return call(QStringLiteral("clearMySosPosition"), marivoArguments({{"boatId", boatId}}));
}

JsonValue MarivoChatService::positionArguments(const QString& boatId, bool automatic, const PositionFix& fix)
{
    // floor, unlike duration_cast, also rounds down before the epoch. A fix at 1234567
    // microseconds goes as 1234, so the time sent is not later than the fix itself.
    const qint64 observedAt = std::chrono::floor<std::chrono::milliseconds>(fix.time).time_since_epoch().count();
    JsonValue arguments = marivoArguments({{"boatId", boatId},
                                           {"latitude", fix.latitude},
                                           {"longitude", fix.longitude},
                                           {"accuracyMeters", marivoAccuracy(fix)},
                                           {"observedAt", observedAt}});
    if (automatic)
        arguments.insert(QStringLiteral("automatic"), true);
    return arguments;
}

QCoro::Task<JsonValue> MarivoChatService::updateMySosPosition(QString boatId, bool automatic, PositionFix fix)
{
    return call(QStringLiteral("updateMySosPosition"), positionArguments(boatId, automatic, fix));
}

QCoro::Task<JsonValue> MarivoChatService::createSosDraft(QString boatId, std::optional<QString> contactPhone,
                                                         QString details, QString requestId)
{
    // Kind and category are fixed; the caller describes the case in details alone. requestId comes
    // from the caller, so a repeated attempt can carry the same id.
    JsonValue arguments = marivoArguments({{"boatId", boatId},
                                           {"requestId", requestId},
                                           {"kind", QStringLiteral("PAN_PAN")},
                                           {"category", QStringLiteral("OTHER")},
                                           {"details", details}});
    // No phone leaves the member out, while an empty text is still sent as an empty text.
    if (contactPhone)
        arguments.insert(QStringLiteral("contactPhone"), *contactPhone);
    arguments.insert(QStringLiteral("latitude"), JsonValue());
    arguments.insert(QStringLiteral("longitude"), JsonValue());
    return call(QStringLiteral("createSosDraft"), std::move(arguments));
}

QCoro::Task<JsonValue> MarivoChatService::dispatchMySos(QString boatId, QString incidentId)
{
    // "confirmed" goes as true without any question here, so the user must have agreed before this
    // is called. The radius is fixed at 10.
    return call(
        QStringLiteral("dispatchMySos"),
        marivoArguments({{"boatId", boatId}, {"incidentId", incidentId}, {"radiusNm", 10}, {"confirmed", true}}));
}

QCoro::Task<JsonValue> MarivoChatService::listMySosInbox(QString boatId)
{
    return call(QStringLiteral("listMySosInbox"), marivoArguments({{"boatId", boatId}}));
}

} // namespace pelorin
