#include "app/core/http_client.h"

#include "app/core/errors.h"
#include "app/core/timer_source.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <coroutine>
#include <memory>

namespace pelorin {

// Named (not anonymous): these types live in coroutine frames.
namespace http_detail {

struct HttpWaitState {
    bool finished = false;
    bool timedOut = false;
    bool tooLarge = false;
    std::coroutine_handle<> waiter;
};

struct HttpWaitAwaiter {
    std::shared_ptr<HttpWaitState> state;
    bool await_ready() const noexcept { return state->finished; }
    void await_suspend(std::coroutine_handle<> handle) { state->waiter = handle; }
    void await_resume() noexcept {}
};

} // namespace http_detail

namespace {

struct TransportFailureText {
    QString english;
    QString greek;
};

// Qt's own error strings can carry the address with its query; these never do.
TransportFailureText transportFailure(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return {QStringLiteral("the connection was refused"), QStringLiteral("η σύνδεση απορρίφθηκε")};
    case QNetworkReply::RemoteHostClosedError:
        return {QStringLiteral("the server closed the connection"), QStringLiteral("ο διακομιστής έκλεισε τη σύνδεση")};
    case QNetworkReply::HostNotFoundError:
        return {QStringLiteral("the server was not found"), QStringLiteral("ο διακομιστής δεν βρέθηκε")};
    case QNetworkReply::TimeoutError:
        return {QStringLiteral("the connection timed out"), QStringLiteral("η σύνδεση έληξε")};
    case QNetworkReply::SslHandshakeFailedError:
        return {QStringLiteral("the secure connection failed"), QStringLiteral("η ασφαλής σύνδεση απέτυχε")};
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return {QStringLiteral("the network is unavailable"), QStringLiteral("το δίκτυο δεν είναι διαθέσιμο")};
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return {QStringLiteral("the proxy failed"), QStringLiteral("ο διακομιστής μεσολάβησης απέτυχε")};
    default:
        return {QStringLiteral("error %1").arg(int(error)), QStringLiteral("σφάλμα %1").arg(int(error))};
    }
}

} // namespace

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
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

HttpClient& HttpClient::instance()
{
    static HttpClient client;
    return client;
}

QNetworkAccessManager& HttpClient::network()
{
    // Owned by the application object so it goes before the event loop's machinery does.
    if (!m_network)
        m_network = new QNetworkAccessManager(QCoreApplication::instance());
    return *m_network;
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request)
{
    QNetworkRequest networkRequest(request.url);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
        networkRequest.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    const bool withBody = !request.body.isEmpty() || request.method == "POST" || request.method == "PATCH"
        || request.method == "PUT";
    QNetworkReply* reply = withBody ? network().sendCustomRequest(networkRequest, request.method, request.body)
                                    : network().sendCustomRequest(networkRequest, request.method);
    auto state = std::make_shared<http_detail::HttpWaitState>();
    QObject::connect(reply, &QNetworkReply::finished, reply, [state] {
        state->finished = true;
        if (auto waiter = std::exchange(state->waiter, {}))
            waiter.resume();
    });
    if (const std::optional<qint64> limit = request.maxBodyBytes) {
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [state, reply, limit](qint64 received, qint64) {
            if (received <= *limit || state->tooLarge)
                return;
            state->tooLarge = true;
            reply->abort();
        });
    }
    std::unique_ptr<Timer> deadline = TimerSource::instance().singleShot(request.timeout, [state, reply] {
        if (state->finished)
            return;
        state->timedOut = true;
        reply->abort();
    });
    // A named awaiter: GCC 12 destroys a braced temporary co_await operand twice.
    http_detail::HttpWaitAwaiter awaiter{state};
    co_await awaiter;
    deadline.reset();
    reply->deleteLater();

    if (state->timedOut) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(request.timeout).count();
        throw TimeoutError(QStringLiteral("No answer from %1 within %2 seconds.").arg(request.url.host()).arg(seconds),
                           QStringLiteral("Καμία απάντηση από %1 μέσα σε %2 δευτερόλεπτα.").arg(request.url.host()).arg(seconds));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (state->tooLarge) {
        HttpResponse dropped;
        dropped.status = status.isValid() ? status.toInt() : 200;
        dropped.tooLarge = true;
        co_return dropped;
    }
    if (!status.isValid()) {
        const TransportFailureText failure = transportFailure(reply->error());
        throw TransportError(QStringLiteral("Network request failed: %1.").arg(failure.english),
                             QStringLiteral("Το αίτημα δικτύου απέτυχε: %1.").arg(failure.greek));
    }
    HttpResponse response;
    response.status = status.toInt();
    response.body = reply->readAll();
    // The last piece may arrive together with the end of the transfer.
    if (request.maxBodyBytes && response.body.size() > *request.maxBodyBytes) {
        response.body.clear();
        response.tooLarge = true;
    }
    co_return response;
}

} // namespace pelorin
