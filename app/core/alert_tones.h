#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Plays the alert sound. The real player goes through the alert sound plugin, whose module
// (and Qt's multimedia library) loads at the first tone, never before the first frame.
class AlertTonePlayer {
public:
    virtual ~AlertTonePlayer() = default;
    // Plays the bundled alert sound once.
    virtual QCoro::Task<> play() = 0;

    static AlertTonePlayer& instance();
    // nullptr goes back to the plugin. The caller keeps ownership.
    static void setInstanceForTesting(AlertTonePlayer* player);
};

inline constexpr const char* kAlertToneAsset = "sounds/alert_tone.wav";

// Plays the alert sound once and answers true once the request returned, also on a machine
// without an audio device; a failing player reaches the caller.
QCoro::Task<bool> playJobNotificationTone();
// The assistance network's alarm: the same sound.
QCoro::Task<> playMarivoAlarmTone();

} // namespace pelorin
