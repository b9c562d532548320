#pragma once

#include <QString>
#include <QVariantMap>
#include <chrono>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The machine's location service, through the geolocation plugin. Plugin failures raise
// PlatformError with the plugin's code.
class Geolocation {
public:
    static QCoro::Task<bool> isLocationServiceEnabled();
    // "denied", "deniedForever", "whileInUse", "always" or "unableToDetermine".
    static QCoro::Task<QString> checkPermission();
    static QCoro::Task<QString> requestPermission();
    // The plugin's answer for one fix: latitude, longitude, accuracy, timestamp (ms since the
    // epoch, UTC, possibly with a fraction).
    static QCoro::Task<QVariantMap> currentPosition(std::chrono::milliseconds timeLimit);
};

} // namespace pelorin
