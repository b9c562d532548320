#include "host/single_instance.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace pelorin {

namespace {

const QByteArray kRaiseRequest = "raise\n";
const QByteArray kRaisedAnswer = "raised\n";
// The first process listens right after taking the lock; a start that races it waits this long.
constexpr int kAskTimeoutMs = 5000;

// One request to the process that holds the lock; true when it said it raised its window.
bool singleInstanceAsk(const QString& name, QDeadlineTimer deadline)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    socket.write(kRaiseRequest);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    QByteArray reply;
    while (!reply.endsWith('\n') && socket.waitForReadyRead(int(deadline.remainingTime())))
        reply += socket.readAll();
    return reply == kRaisedAnswer;
}

} // namespace

QString SingleInstance::defaultLockPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Pelorin/pelorin.lock");
}

QString SingleInstance::socketName(const QString& lockPath)
{
    const QByteArray digest = QCryptographicHash::hash(QFileInfo(lockPath).absoluteFilePath().toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("pelorin-") + QString::fromLatin1(digest.toHex().left(24));
}

SingleInstance::SingleInstance(const QString& lockPath) : m_lockPath(lockPath), m_lock(lockPath)
{
    // Only a lock whose process is gone is stale, however old it is.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

SingleInstance::Claim SingleInstance::claim()
{
    QDir().mkpath(QFileInfo(m_lockPath).absolutePath());
    const QString name = socketName(m_lockPath);
    if (m_lock.tryLock(0)) {
        // A socket left by a process that died with the lock is ours to replace.
        QLocalServer::removeServer(name);
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        if (!m_server->listen(name))
            qWarning().noquote() << QStringLiteral("pelorin: later starts cannot reach this one: ") + m_server->errorString();
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::answer);
        return Claim::First;
    }
    const QDeadlineTimer deadline(kAskTimeoutMs);
    while (!deadline.hasExpired()) {
        if (singleInstanceAsk(name, deadline))
            return Claim::AnotherRaised;
        QThread::msleep(100);
    }
    return Claim::AnotherSilent;
}

void SingleInstance::answer()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                // Nothing this long is a request of ours.
                if (socket->bytesAvailable() > kRaiseRequest.size())
                    socket->abort();
                return;
            }
            const QByteArray request = socket->readLine();
            if (request == kRaiseRequest) {
                emit raiseRequested();
                socket->write(kRaisedAnswer);
            }
            socket->disconnectFromServer();
        });
    }
}

} // namespace pelorin
