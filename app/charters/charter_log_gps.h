#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <optional>

namespace pelorin {

struct CharterLogFix {
    double latitude = 0;
    double longitude = 0;
};

// One position for a log entry through the machine's location service: the permission asked
// for when it is denied (not for ever), then one fix within the time limit. Every failure
// (service error, refusal, no fix in time) is the absence of a position.
class CharterLogGps {
public:
    CharterLogGps() = delete;

    static constexpr std::chrono::milliseconds kTimeLimit{10000};

    // done gets the outcome once, unless context is gone by then.
    static void locate(QObject* context, std::function<void(std::optional<CharterLogFix>)> done);
};

} // namespace pelorin
