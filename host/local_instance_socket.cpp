/*
 * Carries the one-line exchange between a running program and a later start. The listening side is
 * driven by signals from the event loop and closes each connection after one request. The asking
 * side blocks in socket waits and so needs no event loop, with one deadline over all its steps.
 */
#include "host/local_instance_socket.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>

namespace pelorin {

namespace {

const QByteArray kRaiseRequest = "raise\n";
const QByteArray kRaisedAnswer = "raised\n";

class LocalInstanceListener final : public InstanceListener {
public:
    explicit LocalInstanceListener(std::function<void()> raiseRequested) : m_raiseRequested(std::move(raiseRequested))
    {
        // Must come before listen(), which creates the socket with these options: only the same
        // user may connect.
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        QObject::connect(&m_server, &QLocalServer::newConnection, &m_context, [this] { answer(); });
    }
    ~LocalInstanceListener() override { m_server.close(); }

    bool listen(const QString& name, QString* problem)
    {
        // A socket left by a process that died with the lock is ours to replace.
        QLocalServer::removeServer(name);
        if (m_server.listen(name))
            return true;
        *problem = m_server.errorString();
        return false;
    }

private:
    void answer()
    {
        // One signal can stand for several waiting connections, so all are taken.
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, &m_context, [this, socket] {
                // A line may arrive in pieces: "rai" stays buffered until the next readyRead,
                // while 7 bytes without a line end exceed the request's 6 and abort the
                // connection.
                if (!socket->canReadLine()) {
                    // Nothing this long is a request of ours.
                    if (socket->bytesAvailable() > kRaiseRequest.size())
                        socket->abort();
                    return;
                }
                const QByteArray request = socket->readLine();
                if (request == kRaiseRequest) {
                    // Runs before the answer is written, so the asker hears "raised" only after
                    // the callback has returned.
                    m_raiseRequested();
                    socket->write(kRaisedAnswer);
                }
                // Pending data is still sent before the socket closes; another request line gets
                // no answer, just the close.
                socket->disconnectFromServer();
            });
        }
    }

    std::function<void()> m_raiseRequested;
    QLocalServer m_server;
    // Declared last, so it goes first: no connection outlives what it reaches.
    QObject m_context;
};

} // namespace

std::unique_ptr<InstanceListener> listenOnLocalInstanceSocket(const QString& name, std::function<void()> raiseRequested,
                                                              QString* problem)
{
    auto listener = std::make_unique<LocalInstanceListener>(std::move(raiseRequested));
    if (!listener->listen(name, problem))
        return nullptr;
    return listener;
}

bool askLocalInstanceToRaise(const QString& name, int timeoutMs)
{
    // Shared by the waits below: of 15000 ms, a connect that takes 2000 leaves 13000 for the rest.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    socket.write(kRaiseRequest);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    QByteArray reply;
    // Ends at a line end, or when a wait fails by timeout or disconnection; a partial answer then
    // compares unequal and gives false.
    while (!reply.endsWith('\n') && socket.waitForReadyRead(int(deadline.remainingTime())))
        reply += socket.readAll();
    return reply == kRaisedAnswer;
}

} // namespace pelorin
