/*
 * Sends an HTTP request as a coroutine over the callback-based transfer of the network module. A
 * shared wait state joins the finish callback that fills it, the deadline timer that aborts the
 * transfer and the coroutine that waits. Once resumed, send() drops the timer and the transfer and
 * turns the state into a response or an exception.
 */
#include "app/core/http_client.h"

#include "app/core/errors.h"
#include "app/core/network_module.h"
#include "app/core/timer_source.h"

#include <coroutine>
#include <memory>

namespace pelorin {

// Named (not anonymous): these types live in coroutine frames.
namespace http_detail {

// Held through a shared_ptr by both callbacks and the coroutine, so it lasts until the last of
// them is gone. The waiter stays empty until the coroutine suspends.
struct HttpWaitState {
    bool finished = false;
    bool timedOut = false;
    HttpTransferResult result;
    std::coroutine_handle<> waiter;
};

struct HttpWaitAwaiter {
    std::shared_ptr<HttpWaitState> state;
    // True when the transfer finished before the co_await; suspending then would wait for a
    // callback that has already run.
    bool await_ready() const noexcept { return state->finished; }
    void await_suspend(std::coroutine_handle<> handle) { state->waiter = handle; }
    void await_resume() noexcept { }
};

} // namespace http_detail

QString TransportError::greekKindText() const
{
    return QStringLiteral("Η σύνδεση με το δίκτυο απέτυχε.");
}

QByteArray formEncode(const std::vector<std::pair<QString, QString>>& fields)
{
    QByteArray out;
    for (const auto& [name, value] : fields) {
        if (!out.isEmpty())
            out += '&';
        // Encoding the separators inside names and values keeps the pairs apart: a = "1+2" and b =
        // "x&y" give "a=1%2B2&b=x%26y".
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

HttpClient& HttpClient::instance()
{
    static HttpClient client;
    return client;
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request)
{
    const NetworkModule* network = NetworkModule::load();
    if (!network)
        throw TransportError(QStringLiteral("Network request failed: the network library could not be loaded."),
                             QStringLiteral("Το αίτημα δικτύου απέτυχε: η βιβλιοθήκη δικτύου δεν φορτώθηκε."));
    auto state = std::make_shared<http_detail::HttpWaitState>();
    std::unique_ptr<HttpTransfer> transfer = network->startHttp(request, [state](HttpTransferResult result) {
        state->result = std::move(result);
        state->finished = true;
        // The result and the flag must be set before this, as resume() runs the rest of send()
        // inside this callback. Taking the handle out first keeps it from being resumed twice.
        if (auto waiter = std::exchange(state->waiter, {}))
            waiter.resume();
    });
    HttpTransfer* running = transfer.get();
    std::unique_ptr<Timer> deadline = TimerSource::instance().singleShot(request.timeout, [state, running] {
        if (state->finished)
            return;
        // Set before abort(), which may run the finish callback at once. The coroutine is woken by
        // that callback, not by the timer.
        state->timedOut = true;
        running->abort();
    });
    // A named awaiter: GCC 12 destroys a braced temporary co_await operand twice.
    http_detail::HttpWaitAwaiter awaiter{state};
    co_await awaiter;
    // The timer goes first because its callback holds a raw pointer to the transfer.
    deadline.reset();
    transfer.reset();

    // Checked before the result, so a time-out is told as one whatever the aborted transfer
    // reported.
    if (state->timedOut) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(request.timeout).count();
        throw TimeoutError(
            QStringLiteral("No answer from %1 within %2 seconds.").arg(request.url.host()).arg(seconds),
            QStringLiteral("Καμία απάντηση από %1 μέσα σε %2 δευτερόλεπτα.").arg(request.url.host()).arg(seconds));
    }
    HttpTransferResult& result = state->result;
    if (result.tooLarge) {
        HttpResponse dropped;
        // A dropped body without a status counts as 200, so ok() can be true here and callers must
        // look at tooLarge as well.
        dropped.status = result.status.value_or(200);
        dropped.tooLarge = true;
        co_return dropped;
    }
    if (!result.status)
        throw TransportError(QStringLiteral("Network request failed: %1.").arg(result.failure),
                             QStringLiteral("Το αίτημα δικτύου απέτυχε: %1.").arg(result.greekFailure));
    HttpResponse response;
    response.status = *result.status;
    response.body = std::move(result.body);
    response.location = std::move(result.location);
    // The last piece may arrive together with the end of the transfer.
    if (request.maxBodyBytes && response.body.size() > *request.maxBodyBytes) {
        response.body.clear();
        response.tooLarge = true;
    }
    co_return response;
}

} // namespace pelorin
