#include "app/core/qt_http_transfer.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <algorithm>
#include <cstring>

namespace pelorin {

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

// A body of pieces read as the one body they make, in place, from any position: the manager
// may read it again should it send the request again. `read` hears how far it has come.
class JoinedPiecesDevice final : public QIODevice {
public:
    JoinedPiecesDevice(QByteArrayList pieces, std::function<void(qint64)> read)
        : m_pieces(std::move(pieces)), m_read(std::move(read))
    {
        for (const QByteArray& piece : m_pieces)
            m_size += piece.size();
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        qint64 skip = pos();
        qint64 copied = 0;
        for (const QByteArray& piece : m_pieces) {
            if (copied == maxSize)
                break;
            if (skip >= piece.size()) {
                skip -= piece.size();
                continue;
            }
            const qint64 count = std::min(piece.size() - skip, maxSize - copied);
            std::memcpy(data + copied, piece.constData() + skip, size_t(count));
            copied += count;
            skip = 0;
        }
        if (m_read)
            m_read(pos() + copied);
        return copied;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArrayList m_pieces;
    std::function<void(qint64)> m_read;
    qint64 m_size = 0;
};

QPointer<QNetworkAccessManager>& networkPointer()
{
    static QPointer<QNetworkAccessManager> network;
    return network;
}

QNetworkAccessManager& qtHttpNetwork()
{
    QPointer<QNetworkAccessManager>& network = networkPointer();
    if (!network) {
        network = new QNetworkAccessManager(QCoreApplication::instance());
        // Deleted by the application's clean-up routines, while the application instance still
        // exists: the manager's HTTP thread, told to finish, ends a request still under way (an
        // abort it has not carried out yet) with deferred deletions, and events reach their
        // receivers only while there is an instance. Among the application's children it would
        // go after that, and those objects would stay.
        qAddPostRoutine([] { delete networkPointer().data(); });
    }
    return *network;
}

class QtHttpTransfer final : public HttpTransfer {
public:
    explicit QtHttpTransfer(QNetworkReply* reply) : m_reply(reply) { }
    ~QtHttpTransfer() override
    {
        // The manager goes with the application and its replies with it: a transfer let go
        // later has nothing left to end.
        if (!m_reply)
            return;
        // Nothing is reported once the caller has let go, not even the abort below.
        QObject::disconnect(m_reply, nullptr, &m_context, nullptr);
        if (!m_reply->isFinished())
            m_reply->abort();
        m_reply->deleteLater();
    }
    void abort() override
    {
        if (m_reply)
            m_reply->abort();
    }

    // The context of the reply's connections: they end with the transfer.
    QObject* context() { return &m_context; }

private:
    QPointer<QNetworkReply> m_reply;
    QObject m_context;
};

} // namespace

std::unique_ptr<HttpTransfer> startQtHttpTransfer(const HttpRequest& request,
                                                  std::function<void(HttpTransferResult)> finished)
{
    QNetworkRequest networkRequest(request.url);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (request.anonymous) {
        networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        networkRequest.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    }
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
        networkRequest.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    QNetworkAccessManager& network = qtHttpNetwork();
    QNetworkReply* reply = nullptr;
    if (!request.bodyPieces.isEmpty()) {
        auto* pieces = new JoinedPiecesDevice(request.bodyPieces, request.bodyRead);
        networkRequest.setHeader(QNetworkRequest::ContentLengthHeader, pieces->size());
        reply = network.sendCustomRequest(networkRequest, request.method, pieces);
        // Read until the reply is done, and possibly again should the request be sent again.
        pieces->setParent(reply);
    } else if (!request.body.isEmpty() || request.method == "POST" || request.method == "PATCH"
               || request.method == "PUT") {
        reply = network.sendCustomRequest(networkRequest, request.method, request.body);
    } else {
        reply = network.sendCustomRequest(networkRequest, request.method);
    }
    auto transfer = std::make_unique<QtHttpTransfer>(reply);
    auto tooLarge = std::make_shared<bool>(false);
    if (const std::optional<qint64> limit = request.maxBodyBytes) {
        QObject::connect(reply, &QNetworkReply::downloadProgress, transfer->context(),
                         [reply, limit, tooLarge](qint64 received, qint64) {
            if (received <= *limit || *tooLarge)
                return;
            *tooLarge = true;
            reply->abort();
        });
    }
    // A successful answer's body goes to the sink as it comes; any other stays for the caller.
    const std::function<void(QByteArrayView)>& sink = request.bodySink;
    const auto sinks = [reply, withSink = bool(sink)] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        return withSink && status.isValid() && status.toInt() >= 200 && status.toInt() < 300;
    };
    if (sink) {
        QObject::connect(reply, &QNetworkReply::readyRead, transfer->context(), [reply, sinks, sink, tooLarge] {
            if (sinks() && !*tooLarge)
                sink(reply->readAll());
        });
    }
    QObject::connect(reply, &QNetworkReply::finished, transfer->context(),
                     [reply, tooLarge, sinks, sink, finished = std::move(finished)] {
        HttpTransferResult result;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid())
            result.status = status.toInt();
        result.tooLarge = *tooLarge;
        result.location = QString::fromUtf8(reply->rawHeader("Location"));
        if (!result.tooLarge && !result.status) {
            const TransportFailureText failure = transportFailure(reply->error());
            result.failure = failure.english;
            result.greekFailure = failure.greek;
        }
        if (!result.tooLarge && sinks())
            sink(reply->readAll());
        else if (!result.tooLarge)
            result.body = reply->readAll();
        // Last: the caller may let go of the transfer from inside.
        finished(std::move(result));
    });
    return transfer;
}

} // namespace pelorin
