#pragma once

#include "app/core/alert_tones.h"

namespace pelorin::test {

// Counts the tones instead of playing them; installed for its lifetime.
struct FakeTonePlayer final : AlertTonePlayer {
    FakeTonePlayer() { AlertTonePlayer::setInstanceForTesting(this); }
    ~FakeTonePlayer() override { AlertTonePlayer::setInstanceForTesting(nullptr); }
    QCoro::Task<> play() override
    {
        ++plays;
        co_return;
    }
    int plays = 0;
};

} // namespace pelorin::test
