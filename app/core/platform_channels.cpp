/*
 * Turns a callback-style plugin call into a coroutine that the caller can await. The plugin's
 * reply, the time-out and the waiting coroutine meet in one shared ReplyState, where the first
 * result stored wins. A failure result leaves the coroutine as a PlatformError, a success as its
 * QVariant.
 */
#include "app/core/platform_channels.h"

#include "app/core/timer_source.h"

#include <coroutine>
#include <memory>
#include <optional>

namespace pelorin {

namespace {

struct ReplyState {
    std::optional<engine::ChannelResult> result;
    std::coroutine_handle<> waiter;
};

struct ReplyAwaiter {
    std::shared_ptr<ReplyState> state;
    bool await_ready() const noexcept { return state->result.has_value(); }
    void await_suspend(std::coroutine_handle<> handle) { state->waiter = handle; }
    engine::ChannelResult await_resume() { return std::move(*state->result); }
};

} // namespace

PlatformChannels& PlatformChannels::instance()
{
    static PlatformChannels channels;
    return channels;
}

QString PlatformError::greekKindText() const
{
    return QStringLiteral("Η λειτουργία του συστήματος δεν ολοκληρώθηκε.");
}

QCoro::Task<QVariant> PlatformChannels::invoke(const QString& channel, const QString& method, const QVariant& arguments,
                                               Wait wait)
{
    if (!m_registry)
        throw PlatformError(QStringLiteral("missing-plugin"),
                            QStringLiteral("No implementation found for method %1 on channel %2").arg(method, channel));
    // The answer callback holds its own reference, so a reply that comes after the coroutine has
    // ended still finds a live state to check.
    auto state = std::make_shared<ReplyState>();
    const auto answer = [state](engine::ChannelResult result) {
        if (state->result)
            return; // a second reply, or one after the time-out, is ignored
        state->result = std::move(result);
        // There is no waiter yet when the plugin replies inside invoke() itself; the stored result
        // is then picked up by await_ready without suspending.
        if (auto waiter = std::exchange(state->waiter, {}))
            waiter.resume();
    };
    m_registry->invoke(channel, method, arguments, answer);
    std::unique_ptr<Timer> limit;
    // This comes after the registry call so that a plugin which has already replied starts no
    // timer. The time-out goes through the same callback as a real reply, so whichever is second
    // is dropped.
    if (wait == Wait::Bounded && !state->result) {
        limit = TimerSource::instance().singleShot(kReplyTimeout, [answer, channel, method] {
            answer(engine::ChannelFailure{
                QStringLiteral("timeout"),
                QStringLiteral("No answer to method %1 on channel %2 in time").arg(method, channel)});
        });
    }
    // A named awaiter: GCC 12 destroys a braced temporary co_await operand twice.
    ReplyAwaiter awaiter{state};
    engine::ChannelResult result = co_await awaiter;
    if (auto* failure = std::get_if<engine::ChannelFailure>(&result))
        throw PlatformError(failure->code, failure->message);
    co_return std::get<QVariant>(std::move(result));
}

} // namespace pelorin
