#pragma once

#include <QString>
#include <vector>

namespace pelorin {

// The copies into the cloud document database that this machine began and did not finish, per
// account, in the preferences store: a copy cut off with the process leaves chunks under an id
// that no manifest names, and the next start still knows that id.
class UnfinishedCloudCopies {
public:
    // The snapshot ids kept for the account, oldest first; an unreadable record holds none.
    static std::vector<QString> ids(const QString& uid);
    // Kept before the copy's first chunk is written. False when the preferences store did not
    // keep it.
    static bool remember(const QString& uid, const QString& snapshotId);
    static void forget(const QString& uid, const QString& snapshotId);
};

} // namespace pelorin
