#pragma once

#include <QObject>
#include <QStringList>
#include <optional>

namespace pelorin {

class AccountDatabase;

// What one committed write changed: the tables it wrote, the boat they belong to (none for
// account-wide rows) and the gateway that wrote them, so a screen can tell its own shared boat's
// changes from the account's. The gateway is only compared, never reached through the notice.
struct RecordsChanged {
    QStringList tables;
    std::optional<qint64> boatId;
    const AccountDatabase* database = nullptr;
};

// The one place screens hear about committed writes. The gateway announces each write once,
// after its transaction committed; nothing is announced for a write that failed.
class RecordsNotifier : public QObject {
    Q_OBJECT
public:
    static RecordsNotifier& instance();
    // A fresh notifier without listeners.
    static void resetForTesting();

    void announce(const RecordsChanged& change);
    // The boat left the database of that gateway: deleted, or a shared boat that is no longer
    // there for this account. Every page of it leaves.
    void announceBoatRemoved(const AccountDatabase* database, qint64 boatId);

signals:
    void recordsChanged(const pelorin::RecordsChanged& change);
    void boatRemoved(const pelorin::AccountDatabase* database, qint64 boatId);

private:
    RecordsNotifier() = default;
};

} // namespace pelorin
