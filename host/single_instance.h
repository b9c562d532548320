#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

namespace pelorin {

class InstanceListener;

// One Pelorin per user: the first start holds a lock file in the local application-data folder
// and answers on a local socket; a later start finds the lock held, asks the first to bring its
// window to the front and ends, so two windows never work on the same account database.
// The socket is in a module loaded at its first use (instance_socket.h).
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First, // this process holds the lock; it answers once listen() has run
        AnotherRaised, // another process holds it and brought its window to the front
        AnotherSilent, // another process holds it but did not answer
    };

    // "<local application data>/Pelorin/pelorin.lock".
    static QString defaultLockPath();
    // The local socket's name: derived from the lock's path, so each user (and each data
    // folder) has its own.
    static QString socketName(const QString& lockPath);

    // socketModule: the path of data/libpelorin_instance_socket.so.
    explicit SingleInstance(QString socketModule, const QString& lockPath = defaultLockPath());
    ~SingleInstance() override;

    Claim claim();
    // Answers later starts from now on; once the window is on screen, so that the first frame
    // does not wait for the socket's libraries.
    void listen();

signals:
    // Another start asked for this process's window.
    void raiseRequested();

private:
    QString m_socketModule;
    QString m_lockPath;
    QLockFile m_lock;
    std::unique_ptr<InstanceListener> m_listener;
};

} // namespace pelorin
