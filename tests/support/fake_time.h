#pragma once

#include "app/core/clock.h"
#include "app/core/timer_source.h"

#include <QDateTime>
#include <chrono>
#include <map>
#include <memory>
#include <optional>

namespace pelorin::test {

// A clock and a timer source in one: timers fire only when the test moves time on.
class FakeTime final : public Clock, public TimerSource {
public:
    explicit FakeTime(QDateTime start);
    ~FakeTime() override;

    QDateTime now() const override { return m_now; }
    void setNow(const QDateTime& now) { m_now = now; }

    std::unique_ptr<Timer> singleShot(std::chrono::milliseconds delay, std::function<void()> fire) override;
    std::unique_ptr<Timer> periodic(std::chrono::milliseconds interval, std::function<void()> fire) override;

    // Moves time forward, firing every timer that falls due, in order, at its own moment.
    void advance(std::chrono::milliseconds by);
    int pendingTimers() const;
    // How far away the next active one-shot timer is; none when no one-shot timer waits.
    std::optional<std::chrono::milliseconds> untilNextSingleShot() const;

private:
    struct Entry;
    class FakeTimer;
    std::unique_ptr<Timer> add(std::chrono::milliseconds delay, bool repeat, std::function<void()> fire);

    QDateTime m_now;
    qint64 m_elapsed = 0; // ms since start
    std::multimap<std::pair<qint64, quint64>, std::shared_ptr<Entry>> m_queue;
    quint64 m_sequence = 0;
};

} // namespace pelorin::test
