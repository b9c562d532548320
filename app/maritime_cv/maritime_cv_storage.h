#pragma once

#include "app/account/drive_folders.h"
#include "app/core/json_value.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The signed-in user's maritime CV as a read gives it.
struct MaritimeCvRecord {
    // The CV map, empty when there is none.
    JsonValue data = JsonValue::object();
    // The drive version the data is based on.
    std::optional<QString> version;
};

// What a save left: whether the drive holds this content now, the version of another drive copy
// that kept it from doing so, and the drive version the local copy is based on.
struct MaritimeCvSaveResult {
    bool backedUp = false;
    std::optional<QString> conflictVersion;
    std::optional<QString> version;
};

// The maritime CV kept in three places: the local copy in the preferences (read first), the
// private drive snapshot and the cloud document copy. Every wait is followed by a check that the
// same user is still signed in, so one user's CV never reaches another.
class MaritimeCvStorage {
public:
    using Account = DriveFolders::Account;

    // The local copy, else the drive copy (kept locally with its version), else the cloud
    // document copy. A drive failure falls back to the local copy. With `restore` the drive copy
    // replaces the local one, and a missing or unreadable drive copy fails. A drive copy with an
    // empty map never replaces a local copy that has content.
    static QCoro::Task<MaritimeCvRecord> read(Account account = std::nullopt, bool restore = false);

    // The local copy first, marked pending on expectedVersion (a refused write fails, nothing
    // else is tried); then the cloud document copy as a best effort; then the drive copy
    // against expectedVersion. A drive copy of other content gives its version as the conflict,
    // any other drive failure only a diagnostic line; the local copy then stays pending.
    static QCoro::Task<MaritimeCvSaveResult> save(JsonValue data, Account account,
                                                  std::optional<QString> expectedVersion);

private:
    // The user's local copy; every failure (missing, not JSON, not an object) gives the empty map.
    static JsonValue readLocal(const QString& uid);
    // The cloud document copy's `data`, none unless it is a map and the user stayed signed in.
    static QCoro::Task<std::optional<JsonValue>> readFirestore(QString uid);
    // Replaces the cloud document copy; refuses once another user is signed in.
    static QCoro::Task<> saveFirestore(QString uid, JsonValue data);
};

} // namespace pelorin
