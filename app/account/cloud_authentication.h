#pragma once

// Qt's headers first: moc cannot read the coroutine header before them.
#include <QDateTime>
#include <QObject>
#include <chrono>
#include <optional>

#include "app/account/cloud_user.h"
#include "app/account/id_token_source.h"
#include "app/core/serial_queue.h"

#include <qcoro/qcorotask.h>

namespace pelorin {

class JsonValue;

// The client of the cloud authentication service (the identity toolkit and the secure-token
// service) for the cloud app's project. It holds the signed-in user and its session (ID token,
// refresh token, expiry) in memory only, drives CurrentUser from it, renews the ID token
// through the secure-token service when it expired or is about to, and follows CurrentUser:
// when someone else signs the user out there, the session goes too.
class CloudAuthentication : public QObject, public IdTokenSource {
    Q_OBJECT
public:
    // An ID token this close to its expiry is renewed before it is handed out.
    static constexpr std::chrono::minutes kRenewMargin{5};

    static CloudAuthentication& instance();

    const std::optional<CloudUser>& currentUser() const { return m_user; }

    // Signs in with a credential of the Google provider that carries only this OAuth access
    // token, then reads the user's record. The service's refusal throws AuthError with the
    // service's message unchanged; nothing changes on failure.
    QCoro::Task<UserCredential> signInWithGoogleAccessToken(QString accessToken);
    // Forgets the session at once; the service needs no call.
    void signOut();
    // Reads the signed-in user's record again. A user the service no longer knows or has
    // disabled is signed out (AuthError with the service's message).
    QCoro::Task<> reload();
    // The ID token with its claims; StateError "Sign in first." when nobody is signed in.
    QCoro::Task<IdTokenResult> idTokenResult(bool forceRefresh = false);

    QCoro::Task<std::optional<QString>> idToken(bool forceRefresh) override;

    // Claims of an ID token's payload (no signature check: the services check it).
    static IdTokenResult decodeIdToken(const QString& token);

signals:
    // Someone signed in or out.
    void authStateChanged();
    // The current user changed in any way (sign-in, sign-out, new data after a reload).
    void userChanged();

private:
    struct Session {
        QString idToken;
        QString refreshToken;
        QDateTime expiresAt; // UTC
        quint64 serial = 0; // tells sessions apart across awaits
    };

    CloudAuthentication();
    QCoro::Task<JsonValue> identityCall(QString method, JsonValue body);
    QCoro::Task<CloudUser> lookup(QString idToken);
    // One renewal at a time; callers that queued behind one find the token fresh.
    QCoro::Task<> renewInTurn(bool force, QString seenToken);
    QCoro::Task<> renew(bool force, QString seenToken);
    bool isDue() const;
    void dropSession(bool syncCurrentUser);
    void onCurrentUserChanged();

    std::optional<CloudUser> m_user;
    std::optional<Session> m_session;
    quint64 m_serial = 0;
    SerialQueue m_renewals;
};

} // namespace pelorin
