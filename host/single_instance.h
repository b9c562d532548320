#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalServer;

namespace pelorin {

// One Pelorin per user: the first start holds a lock file in the local application-data folder
// and answers on a local socket; a later start finds the lock held, asks the first to bring its
// window to the front and ends, so two windows never work on the same account database.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First,          // this process holds the lock and listens
        AnotherRaised,  // another process holds it and brought its window to the front
        AnotherSilent,  // another process holds it but did not answer
    };

    // "<local application data>/Pelorin/pelorin.lock".
    static QString defaultLockPath();
    // The local socket's name: derived from the lock's path, so each user (and each data
    // folder) has its own.
    static QString socketName(const QString& lockPath);

    explicit SingleInstance(const QString& lockPath = defaultLockPath());
    ~SingleInstance() override;

    Claim claim();

signals:
    // Another start asked for this process's window.
    void raiseRequested();

private:
    void answer();

    QString m_lockPath;
    QLockFile m_lock;
    QLocalServer* m_server = nullptr;
};

} // namespace pelorin
