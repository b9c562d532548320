/*
 * Keeps a clock moved by hand and a queue of timers sorted by due time, with a sequence number
 * that fires equal times in the order they were queued. Each Entry is shared by the queue and the
 * Timer handed to the caller. Due times count from m_elapsed, so setNow() changes the clock
 * without firing or shifting a timer.
 */
#include "tests/support/fake_time.h"

namespace pelorin::test {

struct FakeTime::Entry {
    qint64 interval = 0;
    bool repeat = false;
    bool active = true;
    std::function<void()> fire;
};

class FakeTime::FakeTimer final : public Timer {
public:
    explicit FakeTimer(std::shared_ptr<Entry> entry) : m_entry(std::move(entry)) { }
    // Dropping the Timer cancels it; the queue keeps the inactive entry until advance() reaches
    // and skips it.
    ~FakeTimer() override { m_entry->active = false; }
    void cancel() override { m_entry->active = false; }
    bool isActive() const override { return m_entry->active; }

private:
    std::shared_ptr<Entry> m_entry;
};

FakeTime::FakeTime(QDateTime start) : m_now(std::move(start))
{
}

FakeTime::~FakeTime() = default;

std::unique_ptr<Timer> FakeTime::add(std::chrono::milliseconds delay, bool repeat, std::function<void()> fire)
{
    auto entry = std::make_shared<Entry>();
    entry->interval = std::max<qint64>(0, delay.count());
    entry->repeat = repeat;
    entry->fire = std::move(fire);
    m_queue.emplace(std::make_pair(m_elapsed + entry->interval, m_sequence++), entry);
    return std::make_unique<FakeTimer>(entry);
}

std::unique_ptr<Timer> FakeTime::singleShot(std::chrono::milliseconds delay, std::function<void()> fire)
{
    return add(delay, false, std::move(fire));
}

std::unique_ptr<Timer> FakeTime::periodic(std::chrono::milliseconds interval, std::function<void()> fire)
{
    // At least 1 ms, because a zero interval would requeue at the same due time and advance()
    // would never finish.
    return add(std::max(interval, std::chrono::milliseconds(1)), true, std::move(fire));
}

void FakeTime::advance(std::chrono::milliseconds by)
{
    const qint64 target = m_elapsed + by.count();
    while (!m_queue.empty() && m_queue.begin()->first.first <= target) {
        auto node = m_queue.begin();
        const qint64 due = node->first.first;
        auto entry = node->second;
        m_queue.erase(node);
        if (!entry->active)
            continue;
        m_now = m_now.addMSecs(due - m_elapsed);
        m_elapsed = due;
        // Requeued before it fires, so the callback can still cancel the next round. With a 10 ms
        // period, advance(25) from zero fires at 10 and 20 and leaves the next at 30.
        if (entry->repeat)
            m_queue.emplace(std::make_pair(due + entry->interval, m_sequence++), entry);
        else
            entry->active = false;
        auto fire = entry->fire;
        fire();
    }
    // Covers the rest after the last timer, 5 ms in that example.
    m_now = m_now.addMSecs(target - m_elapsed);
    m_elapsed = target;
}

int FakeTime::pendingTimers() const
{
    int count = 0;
    for (const auto& [key, entry] : m_queue)
        count += entry->active ? 1 : 0;
    return count;
}

std::optional<std::chrono::milliseconds> FakeTime::untilNextSingleShot() const
{
    for (const auto& [key, entry] : m_queue) {
        if (entry->active && !entry->repeat)
            return std::chrono::milliseconds(key.first - m_elapsed);
    }
    return std::nullopt;
}

} // namespace pelorin::test
