#pragma once

#include "app/core/http_client.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The HTTP client through which the drive and calendar clients send their requests: every
// entry of its header map goes into each request (replacing one of the same name). A client
// made for the session's account also keeps its access token fresh: it refreshes the token
// shortly before it expires, and once more after the service answered 401, then retries that
// request once. It never switches to another account's token.
class GoogleAuthClient {
public:
    explicit GoogleAuthClient(HttpHeaders headers, HttpClient& inner = HttpClient::instance());

    // With GoogleSession's headers of this moment, bound to that account; none when the
    // session has no headers (nobody signed in, or no browser sign-in for this account).
    static std::optional<GoogleAuthClient> forSession(HttpClient& inner = HttpClient::instance());

    // The response as the inner client gives it; its errors pass through, as do those of a
    // needed refresh. Throws StateError "The Google client is closed." after close().
    QCoro::Task<HttpResponse> send(HttpRequest request);

    // Later sends fail; requests under way finish.
    void close() { m_closed = true; }

    const HttpHeaders& headers() const { return m_headers; }

private:
    // Picks up a fresher token of the bound account, refreshing it first when forced or due.
    // True when the headers changed.
    QCoro::Task<bool> renewHeaders(bool force);

    HttpHeaders m_headers;
    HttpClient* m_inner;
    std::optional<QString> m_account; // the e-mail of the account the token belongs to
    bool m_closed = false;
};

} // namespace pelorin
