#pragma once

#include <QString>
#include <chrono>

#include <qcoro/qcorotask.h>

namespace pelorin {

// One reading of the location service.
struct PositionFix {
    double latitude = 0;
    double longitude = 0;
    double accuracyMeters = 0; // not a number when the source reported none
    std::chrono::sys_time<std::chrono::microseconds> time;
};

inline constexpr std::chrono::seconds kMarivoFixTimeLimit{15};

// One fresh, accurate fix. Location off or permission refused raise StateError in both
// languages; with requestPermission false the user is never asked. A time-out or a plugin
// failure reaches the caller unchanged.
QCoro::Task<PositionFix> readMarivoPosition(bool requestPermission = true);

// Sends the vessel's fix to the network and insists that it was stored: anything but a stored
// true raises StateError "The vessel position changed. Get a fresh GPS fix.".
QCoro::Task<> shareMarivoPosition(QString boatId, PositionFix fix, bool automatic = false);

} // namespace pelorin
