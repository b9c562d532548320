/*
 * Decides by a lock file which process is the first, and uses a local socket only to reach that
 * one. claim() takes the lock or asks its holder; listen() later makes this process the one that
 * answers. Both sides derive the socket's name from the lock's path, so they meet without sharing
 * anything else.
 */
#include "host/single_instance.h"

#include "host/instance_socket.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace pelorin {

namespace {

// The first process listens once its window has shown its first frame; a start that races it
// waits this long.
constexpr int kAskTimeoutMs = 15000;

} // namespace

QString SingleInstance::defaultLockPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Pelorin/pelorin.lock");
}

QString SingleInstance::socketName(const QString& lockPath)
{
    // The absolute path makes different working folders agree. 24 hex digits are 12 of the
    // digest's 32 bytes, so the name has 32 characters however long the path is.
    const QByteArray digest = QCryptographicHash::hash(QFileInfo(lockPath).absoluteFilePath().toUtf8(),
                                                       QCryptographicHash::Sha256);
    return QStringLiteral("pelorin-") + QString::fromLatin1(digest.toHex().left(24));
}

SingleInstance::SingleInstance(QString socketModule, const QString& lockPath)
    : m_socketModule(std::move(socketModule)), m_lockPath(lockPath), m_lock(lockPath)
{
    // Only a lock whose process is gone is stale, however old it is.
    m_lock.setStaleLockTime(0);
}

// Defined here, where InstanceListener is a complete type, as the unique_ptr needs to delete it.
SingleInstance::~SingleInstance() = default;

SingleInstance::Claim SingleInstance::claim()
{
    // The lock file cannot be created in a missing folder, and tryLock() would then fail as if
    // another process held it.
    QDir().mkpath(QFileInfo(m_lockPath).absolutePath());
    if (m_lock.tryLock(0))
        return Claim::First;
    QString problem;
    const InstanceSocketModule* socket = InstanceSocketModule::load(m_socketModule, &problem);
    if (!socket) {
        qWarning().noquote() << QStringLiteral("pelorin: the running start cannot be reached: ") + problem;
        return Claim::AnotherSilent;
    }
    const QString name = socketName(m_lockPath);
    const QDeadlineTimer deadline(kAskTimeoutMs);
    while (!deadline.hasExpired()) {
        // An ask fails at once while nobody listens yet, hence the pause and retry: after a first
        // quick failure the next ask gets about 14900 ms of the 15000.
        if (socket->askToRaise(name, int(deadline.remainingTime())))
            return Claim::AnotherRaised;
        QThread::msleep(100);
    }
    return Claim::AnotherSilent;
}

void SingleInstance::listen()
{
    // A repeated call keeps the listener already in place.
    if (m_listener)
        return;
    QString problem;
    if (const InstanceSocketModule* socket = InstanceSocketModule::load(m_socketModule, &problem))
        m_listener = socket->listen(
            socketName(m_lockPath), [this] { emit raiseRequested(); }, &problem);
    // Reached by a failed load and a failed listen alike; the program goes on, still holding the
    // lock.
    if (!m_listener)
        qWarning().noquote() << QStringLiteral("pelorin: later starts cannot reach this one: ") + problem;
}

} // namespace pelorin
