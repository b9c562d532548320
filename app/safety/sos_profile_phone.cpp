/*
 * Races a profile read against a timer over one shared PendingResult. The read completes it with
 * the phone, or with an empty text when it throws; the timer completes it empty at the limit. The
 * caller waits on the result, not on the read.
 */
#include "app/safety/sos_profile_phone.h"

#include "app/core/timer_source.h"
#include "app/safety/marivo_chat_service.h"
#include "app/ui/pending_result.h"

#include <memory>

namespace pelorin {

namespace {

QCoro::Task<> sosReadProfilePhone(std::shared_ptr<PendingResult> result)
{
    QString phone;
    try {
        QCoro::Task<JsonValue> reading = MarivoChatService::instance().getMyProfile();
        const JsonValue profile = co_await std::move(reading);
        const JsonValue given = profile.isObject() ? profile.value(QStringLiteral("phone")) : JsonValue();
        if (given.isString())
            phone = given.toString().trimmed();
    } catch (const std::exception&) {
        // No phone to offer: the field starts empty and the request goes on.
    }
    result->complete(phone);
}

} // namespace

QCoro::Task<QString> sosProfilePhone(std::chrono::milliseconds limit)
{
    auto result = std::make_shared<PendingResult>();
    const std::unique_ptr<Timer> timer = TimerSource::instance().singleShot(limit,
                                                                            [result] { result->complete(QString()); });
    // The returned task is dropped: a QCoro task starts at the call and runs on without its
    // handle, holding its own share of the result.
    sosReadProfilePhone(result);
    QCoro::Task<QVariant> waiting = PendingResult::wait(result);
    const QVariant phone = co_await std::move(waiting);
    co_return phone.toString();
}

} // namespace pelorin
