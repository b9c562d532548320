#pragma once

#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// What the token store holds for the drive: the e-mail it was obtained for and whether a
// token is there.
struct DriveIdentity {
    std::optional<QString> email;
    bool hasToken = false;
};

// Where the database's backups hand over to the drive backup queue, and where they learn the
// drive identity. The backup service connects its runner at start, the account side its
// identity; a backup asked for before that fails with a state error.
class DriveBackupPort {
public:
    using IdentitySource = std::function<DriveIdentity()>;

    // Waits its turn behind every earlier backup of the process, writes and verifies the whole
    // account on the drive, and gives the verified file's id (empty when it was skipped
    // without error). `email` is the drive account's e-mail as the token store holds it.
    using Runner = std::function<QCoro::Task<QString>(std::optional<QString> email)>;

    static DriveBackupPort& instance();

    void connect(Runner runner) { m_runner = std::move(runner); }
    bool isConnected() const { return bool(m_runner); }
    // Also the reset between tests.
    void disconnect() { m_runner = nullptr; }

    QCoro::Task<QString> backupToDrive(std::optional<QString> email);

    void connectIdentity(IdentitySource source) { m_identity = std::move(source); }
    // No e-mail and no token while nothing is connected.
    DriveIdentity identity() const;

private:
    DriveBackupPort() = default;
    Runner m_runner;
    IdentitySource m_identity;
};

} // namespace pelorin
