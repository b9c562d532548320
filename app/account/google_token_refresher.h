#pragma once

// Qt's headers first: moc cannot read the coroutine header before them.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <chrono>
#include <optional>

#include "app/core/serial_queue.h"

#include <qcoro/qcorotask.h>

namespace pelorin {

// The refresh half of the browser sign-in, held in memory only and never written anywhere:
// the OAuth refresh token with the client it was issued to, and when the access token in
// WebAuthTokenStore expires. Forgotten when the store is cleared (sign-out included).
class GoogleTokenRefresher : public QObject {
    Q_OBJECT
public:
    struct Grant {
        QString refreshToken; // empty: nothing to refresh with
        QString clientId;
        QString clientSecret; // sent only when not empty
    };

    // A token this close to its expiry is refreshed before it is used.
    static constexpr std::chrono::seconds kExpiryMargin{60};

    static GoogleTokenRefresher& instance();

    // Called by the browser sign-in after it stored the account's e-mail and token. An invalid
    // expiry means unknown: the token is then refreshed only after the service refused it.
    void remember(Grant grant, const QDateTime& accessTokenExpiryUtc);
    void forget();

    // A refresh token exists for the account whose token the store holds.
    bool canRefresh() const;
    // The store's token expires within the margin.
    bool isDue() const;

    // Replaces the store's access token with a fresh one from the token endpoint, unless it is
    // no longer staleToken (another caller refreshed it meanwhile). One refresh runs at a time.
    // A refused refresh token is forgotten and fails with AuthError "Google access has expired.
    // Sign in with Google again."; other refusals fail with "Google token refresh failed
    // (<status>)."; time-outs and transport errors pass through.
    QCoro::Task<> refresh(QString staleToken);

private:
    GoogleTokenRefresher();
    QCoro::Task<> refreshNow(QString staleToken);

    std::optional<Grant> m_grant;
    QString m_grantEmail;
    QDateTime m_expiry;
    quint64 m_generation = 0;
    SerialQueue m_queue;
};

} // namespace pelorin
