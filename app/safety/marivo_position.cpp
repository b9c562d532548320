/*
 * Reads one position from the device and sends a fix to the network for a vessel. Reading passes
 * through the service switch, the permission and the timed request in that order, and an error at
 * one step ends it. The two functions share no state: the caller carries the PositionFix from one
 * to the other.
 */
#include "app/safety/marivo_position.h"

#include "app/core/errors.h"
#include "app/core/geolocation.h"
#include "app/safety/marivo_chat_service.h"

#include <cmath>

namespace pelorin {

QCoro::Task<PositionFix> readMarivoPosition(bool requestPermission)
{
    auto enabledTask = Geolocation::isLocationServiceEnabled();
    const bool enabled = co_await std::move(enabledTask);
    if (!enabled)
        throw StateError(QStringLiteral("Location is disabled."), QStringLiteral("Το GPS είναι απενεργοποιημένο."));
    auto permissionTask = Geolocation::checkPermission();
    QString permission = co_await std::move(permissionTask);
    // Only "denied" leads to a question; "deniedForever" goes straight to the error. The answer
    // replaces permission, so the test below covers a refusal given just now as well as an older
    // one.
    if (permission == QLatin1String("denied") && requestPermission) {
        auto askTask = Geolocation::requestPermission();
        permission = co_await std::move(askTask);
    }
    if (permission == QLatin1String("denied") || permission == QLatin1String("deniedForever"))
        throw StateError(QStringLiteral("Location permission denied."), QStringLiteral("Δεν δόθηκε άδεια τοποθεσίας."));

    auto positionTask = Geolocation::currentPosition(kMarivoFixTimeLimit);
    const QVariantMap answer = co_await std::move(positionTask);
    PositionFix fix;
    fix.latitude = answer.value(QStringLiteral("latitude")).toDouble();
    fix.longitude = answer.value(QStringLiteral("longitude")).toDouble();
    // A source that reports no accuracy (a receiver without dilution of precision) gives none:
    // not a number, never a perfect 0 m.
    bool accuracyGiven = false;
    const double accuracy = answer.value(QStringLiteral("accuracy")).toDouble(&accuracyGiven);
    // A missing or unreadable accuracy leaves accuracyGiven false. The result is then not a
    // number, which MarivoChatService sends as null.
    fix.accuracyMeters = accuracyGiven && std::isfinite(accuracy) ? accuracy : std::nan("");
    // The plugin's time may carry a fraction of a millisecond; keep it to the microsecond.
    const double milliseconds = answer.value(QStringLiteral("timestamp")).toDouble();
    // Scaled before rounding to keep the fraction: 1234.5678 ms becomes 1234568 microseconds,
    // where rounding first would give 1235 ms.
    fix.time = std::chrono::sys_time<std::chrono::microseconds>(
        std::chrono::microseconds(std::llround(milliseconds * 1000)));
    co_return fix;
}

QCoro::Task<> shareMarivoPosition(QString boatId, PositionFix fix, bool automatic)
{
    auto sendTask = MarivoChatService::instance().updateMySosPosition(boatId, automatic, fix);
    const JsonValue result = co_await std::move(sendTask);
    const JsonValue stored = result.value(QStringLiteral("stored"));
    // The call returning without an error is not enough. A "stored" that is false, or of another
    // type such as 1 or "true", counts as not stored.
    if (!stored.isBool() || !stored.toBool())
        throw StateError(QStringLiteral("The vessel position changed. Get a fresh GPS fix."),
                         QStringLiteral("Η θέση του σκάφους άλλαξε. Λάβε ξανά θέση GPS."));
}

} // namespace pelorin
