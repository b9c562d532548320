#pragma once

#include "app/account/cloud_user.h"

#include "app/core/http_client.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

namespace sign_in_detail {
class BrowserWaitMark;
}

// The sign-in service did not answer at all (no connection, host not found, no answer in time).
class SignInUnreachableError : public TransportError {
public:
    SignInUnreachableError();
};

// The caller's hold on one browser sign-in: it learns when the flow waits for the browser and
// may call the sign-in off then.
class BrowserSignInControl : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isWaitingForBrowser() const { return m_waiting; }
    // Closes the redirect listener, so the sign-in ends without an account. Does nothing unless
    // the flow is waiting for the browser.
    void cancel();

signals:
    void waitingForBrowserChanged(bool waiting);
    void cancelRequested();

private:
    friend class sign_in_detail::BrowserWaitMark;
    void setWaiting(bool waiting);

    bool m_waiting = false;
};

// The desktop program's one way to sign in: the OAuth 2.0 authorization-code flow with PKCE
// (S256) in the system browser, the redirect received on a loopback listener of its own, the
// code exchanged for an access token, and the cloud sign-in with that token. Afterwards
// WebAuthTokenStore holds the account's e-mail and access token, and GoogleTokenRefresher the
// refresh token (memory only).
class BrowserSignIn {
public:
    static constexpr std::chrono::seconds kBrowserTimeout{300};
    static constexpr std::chrono::seconds kExchangeTimeout{30};
    // How long the sign-in service may take to answer at all before the browser is sent there.
    static constexpr std::chrono::seconds kReachTimeout{10};

    // The OAuth client configuration, under the local application-data folder.
    static QString configurationPath();

    // None only when `control` called the sign-in off while the browser was out. Fails with
    // SignInUnreachableError before the browser opens when the authorization page does not
    // answer; StateError "LOCALAPPDATA is unavailable.", "Windows OAuth configuration is
    // missing.", "Could not open the browser.", "Google authorization was canceled or denied.",
    // "Google token exchange failed (<status>).", "Missing Google access token.", "Google
    // account email missing."; FormatError for a configuration that is not what it should be;
    // TimeoutError when the browser did not come back within browserTimeout or the token
    // endpoint did not answer within 30 seconds; the cloud sign-in's error unchanged. The
    // listener is closed on every path and the token store is written only on success.
    static QCoro::Task<std::optional<UserCredential>>
    signInWindows(std::chrono::milliseconds browserTimeout = kBrowserTimeout,
                  QPointer<BrowserSignInControl> control = {});
    // The same browser flow for the account already signed in, leaving the program's sign-in as
    // it is: true, with the tokens kept, when the browser's account is `email` and `email` is
    // still signed in; false, and nothing kept, otherwise. The flow's errors as above.
    static QCoro::Task<bool> authorizeAccount(QString email,
                                              std::chrono::milliseconds browserTimeout = kBrowserTimeout);

    // 32 random bytes from the system's secure source, URL-safe Base64 without "=" (43 characters).
    static QString randomToken();
    // URL-safe Base64 without "=" of the SHA-256 of the verifier's ASCII bytes.
    static QString codeChallenge(const QString& verifier);
    // "openid email profile", the drive's per-file scope and the calendar's owned-events scope.
    static QString scopes();
};

} // namespace pelorin
