#pragma once

#include "app/account/cloud_user.h"

#include <QString>
#include <QUrl>
#include <chrono>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The desktop program's one way to sign in: the OAuth 2.0 authorization-code flow with PKCE
// (S256) in the system browser, the redirect received on a loopback listener of its own, the
// code exchanged for an access token, and the cloud sign-in with that token. Afterwards
// WebAuthTokenStore holds the account's e-mail and access token, and GoogleTokenRefresher the
// refresh token (memory only).
class BrowserSignIn {
public:
    static constexpr std::chrono::seconds kBrowserTimeout{300};
    static constexpr std::chrono::seconds kExchangeTimeout{30};

    // The OAuth client configuration, under the local application-data folder.
    static QString configurationPath();

    // Fails with StateError "LOCALAPPDATA is unavailable.", "Windows OAuth configuration is
    // missing.", "Could not open the browser.", "Google authorization was canceled or denied.",
    // "Google token exchange failed (<status>).", "Missing Google access token.", "Google
    // account email missing."; FormatError for a configuration that is not what it should be;
    // TimeoutError when the browser did not come back within browserTimeout or the token
    // endpoint did not answer within 30 seconds; the cloud sign-in's error unchanged. The
    // listener is closed on every path and the token store is written only on success.
    static QCoro::Task<UserCredential> signInWindows(std::chrono::milliseconds browserTimeout = kBrowserTimeout);

    // 32 random bytes from the system's secure source, URL-safe Base64 without "=" (43 characters).
    static QString randomToken();
    // URL-safe Base64 without "=" of the SHA-256 of the verifier's ASCII bytes.
    static QString codeChallenge(const QString& verifier);
    // "openid email profile", the drive's per-file scope and the calendar's owned-events scope.
    static QString scopes();
};

} // namespace pelorin
