#pragma once

#include "app/account/drive_folders.h"
#include "app/core/json_value.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Private snapshots of other features (the maritime CV, or the listing drafts) in the drive:
// one JSON file per cloud user, found by its owner property, saved against the version the
// caller last read. Only the drive account of the given e-mail may read or write them.
class PrivateSnapshotFiles {
public:
    using Account = DriveFolders::Account;

    struct PrivateSnapshot {
        JsonValue data;
        QString version;
    };

    // Answers the drive version after the save; throws MaritimeCvVersionConflict when the drive
    // holds other data at another version.
    static QCoro::Task<QString> saveMaritimeCvData(Account account, JsonValue data, QString email,
                                                   std::optional<QString> expectedVersion, QString uid,
                                                   bool listingDrafts = false);
    // None when the user has no snapshot.
    static QCoro::Task<std::optional<PrivateSnapshot>> readMaritimeCvData(Account account, QString email, QString uid,
                                                                          bool listingDrafts = false);
};

} // namespace pelorin
