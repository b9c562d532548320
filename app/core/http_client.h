#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QMap>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

#include "app/core/errors.h"

namespace pelorin {

// A request that got no answer at all (connection refused or reset, host not found), as
// opposed to an error answer of the service; callers that retry tell the two apart.
class TransportError : public AppError {
public:
    using AppError::AppError;

protected:
    QString greekKindText() const override;
};

using HttpHeaders = QMap<QString, QString>;

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    HttpHeaders headers;
    QByteArray body;
    // In place of `body`, when not empty: pieces sent one after the other as if joined, so that a
    // large piece goes out as it is held rather than copied into a joined body first.
    QByteArrayList bodyPieces;
    // Told how far into the pieces the transport has read, so that a piece held in a file can
    // let its pages go; it keeps whatever the pieces point into while the request is sent.
    std::function<void(qint64)> bodyRead;
    // Every call gives up after this long (on the timer source) with a TimeoutError.
    std::chrono::milliseconds timeout = std::chrono::seconds(30);
    // A body that grows past this many bytes is dropped while it arrives (`tooLarge`).
    std::optional<qint64> maxBodyBytes;
    // A successful answer's body handed over piece by piece as it arrives, in place of
    // `HttpResponse::body`, so that a large one is never held; it must not throw.
    std::function<void(QByteArrayView)> bodySink;
    // Addresses other users name: no cookie is sent or kept and no saved login is offered.
    bool anonymous = false;
};

struct HttpResponse {
    int status = 0;
    QByteArray body;
    bool tooLarge = false; // the body passed the request's limit and was not kept
    QString location; // a redirect's target as sent, for callers that follow it by their own rule

    bool ok() const { return status >= 200 && status < 300; }
};

// application/x-www-form-urlencoded text of the fields, in order ("+" and "&" in values encoded).
QByteArray formEncode(const std::vector<std::pair<QString, QString>>& fields);

// The one HTTP client of the application, over the network module's transport (network_module.h)
// on the UI thread. Redirects are not followed (an authorization header must not travel to another host).
class HttpClient {
public:
    static HttpClient& instance();

    // Any HTTP status is a response; a request that got no answer throws: TimeoutError after
    // the request's time-out, TransportError "Network request failed: ..." for transport failures.
    QCoro::Task<HttpResponse> send(HttpRequest request);

private:
    HttpClient() = default;
};

} // namespace pelorin
