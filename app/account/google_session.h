#pragma once

#include <QMap>
#include <QString>
#include <optional>

namespace pelorin {

using HttpHeaders = QMap<QString, QString>;

// Authorization for drive and calendar calls, computed afresh on every call so that a token
// obtained for one account is never sent on behalf of another.
class GoogleSession {
public:
    static GoogleSession& instance();

    // {"Authorization": "Bearer <token>"} while someone is signed in, the token store holds a
    // token, and its e-mail is the signed-in account's (both trimmed and lower-cased); else none.
    std::optional<HttpHeaders> headers() const;

private:
    GoogleSession() = default;
};

} // namespace pelorin
