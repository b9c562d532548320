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

    // A drive account (by its e-mail) chosen on the platform, kept only when it is the
    // signed-in user's; none forgets it. The browser sign-in never passes one.
    void remember(const std::optional<QString>& accountEmail);
    // The remembered account while it is still the signed-in user's.
    std::optional<QString> account() const;

private:
    GoogleSession() = default;
    static bool isSignedInUsersEmail(const QString& email);

    std::optional<QString> m_account;
};

} // namespace pelorin
