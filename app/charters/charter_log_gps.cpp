/*
 * Turns a chain of awaited location calls into a single callback. locate() puts the context and
 * the callback into a shared attempt and starts the coroutine without waiting for it. The
 * coroutine and the timer both report through finish(), which lets only the first of them through.
 */
#include "app/charters/charter_log_gps.h"

#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/geolocation.h"
#include "app/core/timer_source.h"

#include <QPointer>
#include <QVariantMap>
#include <cmath>
#include <memory>

#include <qcoro/qcorotask.h>

namespace pelorin {

namespace {

// The first of the answer and the time limit wins; the other is dropped.
struct CharterLogGpsAttempt {
    QPointer<QObject> context;
    std::function<void(std::optional<CharterLogFix>)> done;
    std::unique_ptr<Timer> limit;
    bool finished = false;

    void finish(std::optional<CharterLogFix> fix)
    {
        if (finished)
            return;
        // Set before the callback runs, so a call to finish() made from inside it changes nothing.
        finished = true;
        if (context)
            done(fix);
    }
};

bool charterLogGpsGranted(const QString& permission)
{
    return permission == QLatin1String("whileInUse") || permission == QLatin1String("always");
}

QCoro::Task<> charterLogGpsAsk(std::shared_ptr<CharterLogGpsAttempt> attempt)
{
    std::optional<CharterLogFix> fix;
    try {
        auto checking = Geolocation::checkPermission();
        QString permission = co_await std::move(checking);
        // The answer to the request replaces the first one, so a permission granted in the prompt
        // passes the check below in the same attempt.
        if (permission == QLatin1String("denied")) {
            auto asking = Geolocation::requestPermission();
            permission = co_await std::move(asking);
        }
        if (charterLogGpsGranted(permission)) {
            // The attempt keeps the timer; the timer only looks at the attempt while it lives.
            std::weak_ptr<CharterLogGpsAttempt> weak = attempt;
            // The limit starts after the permission is settled, so time spent on the prompt does
            // not use up the ten seconds.
            attempt->limit = TimerSource::instance().singleShot(CharterLogGps::kTimeLimit, [weak] {
                if (auto held = weak.lock())
                    held->finish(std::nullopt);
            });
            auto locating = Geolocation::currentPosition(CharterLogGps::kTimeLimit);
            const QVariantMap answer = co_await std::move(locating);
            const double latitude = answer.value(QStringLiteral("latitude")).toDouble();
            const double longitude = answer.value(QStringLiteral("longitude")).toDouble();
            if (std::isfinite(latitude) && std::isfinite(longitude))
                fix = CharterLogFix{latitude, longitude};
        }
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Charter log position failed: ") + errorText(error));
    }
    // Success, refusal and a caught error all arrive here; after the time limit has fired, the
    // call does nothing.
    attempt->finish(fix);
}

} // namespace

void CharterLogGps::locate(QObject* context, std::function<void(std::optional<CharterLogFix>)> done)
{
    auto attempt = std::make_shared<CharterLogGpsAttempt>();
    attempt->context = context;
    attempt->done = std::move(done);
    charterLogGpsAsk(std::move(attempt));
}

} // namespace pelorin
