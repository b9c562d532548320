#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QObject>
#include <QString>
#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class LoopbackServer;
class Timer;

// The browser sign-in's redirect target: a tiny HTTP listener on 127.0.0.1 only. A request is
// valid when it is "GET /" with the expected state; it gets 200 with "Authorization received.
// Return to Pelorin." when it carries a code, else "Authorization was not completed."; every
// other request gets 400 with "Authorization was not completed." and leaves the wait going.
// Only the first valid redirect decides the outcome. Destroying it closes everything.
class LoopbackRedirectListener : public QObject {
    Q_OBJECT
public:
    explicit LoopbackRedirectListener(QString expectedState);
    ~LoopbackRedirectListener() override;

    // Binds 127.0.0.1 on a port the system picks and answers it; StateError when it cannot.
    quint16 listen();
    // Stops listening and force-closes every connection.
    void close();
    // Ends the wait with no code (the user gave up on the browser) and closes.
    void cancel();

    // The code of the first valid redirect, or none after cancel(). StateError "Google
    // authorization was canceled or denied." for a valid redirect without a code; TimeoutError
    // when none came within the time-out (measured on the timer source).
    QCoro::Task<std::optional<QString>> waitForCode(std::chrono::milliseconds timeout);

private:
    struct Outcome;

    void onReceived(quint64 connection, const QByteArray& bytes);
    void onDisconnected(quint64 connection);
    enum class Ending { Redirect, TimedOut, Cancelled };
    void settle(Ending ending, QString code);

    // Over the network module, made at the first listen().
    std::unique_ptr<LoopbackServer> m_server;
    QString m_expectedState;
    QHash<quint64, QByteArray> m_pending; // partial requests by connection
    QSet<quint64> m_answered; // connections whose request was answered
    QHash<quint64, QString> m_redirects; // answered valid redirects, settled once they disconnect
    std::shared_ptr<Outcome> m_outcome;
};

} // namespace pelorin
