/*
 * Listens on the loopback interface and passes each connection's bytes to the owner's callbacks
 * under a number. The owner replies by that number through answer(), which also ends the
 * connection. A socket stays in the hash from acceptance until it disconnects or close() drops it.
 */
#include "app/core/qt_loopback_server.h"

#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace pelorin {

namespace {

class QtLoopbackServer final : public LoopbackServer {
public:
    explicit QtLoopbackServer(Events events) : m_events(std::move(events))
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_context, [this] { accept(); });
    }
    ~QtLoopbackServer() override { close(); }

    std::optional<quint16> listen() override
    {
        // Port 0 lets the system pick a free port, which is then returned to the caller.
        if (!m_server.listen(QHostAddress(QHostAddress::LocalHost), 0))
            return std::nullopt;
        return m_server.serverPort();
    }

    void answer(quint64 connection, const QByteArray& bytes) override
    {
        // A number whose socket has already gone yields null, and the late answer is dropped.
        QTcpSocket* socket = m_sockets.value(connection);
        if (!socket)
            return;
        socket->write(bytes);
        // Closes only after the bytes just written have been sent; abort() would discard them.
        socket->disconnectFromHost();
    }

    void close() override
    {
        m_server.close();
        const QHash<quint64, QTcpSocket*> sockets = std::exchange(m_sockets, {});
        for (QTcpSocket* socket : sockets) {
            // Must precede abort(), which emits disconnected at once and would report a closure
            // the owner itself asked for.
            socket->disconnect(&m_context);
            socket->abort();
            socket->deleteLater();
        }
    }

private:
    void accept()
    {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            const quint64 connection = ++m_lastConnection;
            m_sockets.insert(connection, socket);
            QObject::connect(socket, &QTcpSocket::readyRead, &m_context,
                             [this, connection, socket] { m_events.received(connection, socket->readAll()); });
            QObject::connect(socket, &QTcpSocket::disconnected, &m_context, [this, connection, socket] {
                m_sockets.remove(connection);
                socket->deleteLater();
                m_events.disconnected(connection);
            });
            // Bytes that came before readyRead was connected would otherwise wait for the next
            // ones.
            if (socket->bytesAvailable() > 0)
                m_events.received(connection, socket->readAll());
        }
    }

    Events m_events;
    QTcpServer m_server;
    QHash<quint64, QTcpSocket*> m_sockets; // accepted sockets (the server's children) until they disconnect
    quint64 m_lastConnection = 0;
    // Declared last, so it goes first: no connection outlives what it reaches.
    QObject m_context;
};

} // namespace

std::unique_ptr<LoopbackServer> makeQtLoopbackServer(LoopbackServer::Events events)
{
    return std::make_unique<QtLoopbackServer>(std::move(events));
}

} // namespace pelorin
