#pragma once

#include "app/boats/boat.h"
#include "app/core/json_value.h"

#include <QHash>
#include <QString>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// The charter modes of a boat used commercially.
struct CharterModes {
    bool crewed = false;
    bool bareboat = false;
};

// What one load of the fleet read: the own boats (default boat first), their company and
// charter-mode labels, the shared workspaces (rows of the crew function's listBoats) and why
// those could not be read.
struct FleetSnapshot {
    std::vector<Boat> boats;
    QHash<qint64, QString> companyLabels;
    QHash<qint64, CharterModes> charterModes;
    std::vector<JsonValue> sharedBoats;
    // Why the workspaces could not be read; kept as the error so its text follows the language.
    std::exception_ptr sharedError;
    std::optional<QString> defaultBoatUuid;
    // The community registration, read only for an account without boats or workspaces.
    bool communityCompleted = false;
    bool communityStarted = false;
    bool communityStatusFailed = false;

    // Reads everything through records. Failures of the boats or the default boat end the load
    // (the error reaches the caller); the labels and the workspaces fail on their own: a
    // diagnostic line, or sharedError.
    static QCoro::Task<FleetSnapshot> load(AccountDatabase& records);

    // The workspace failure as the fleet shows it; empty when there was none.
    QString sharedErrorText(const QString& language) const;

    // Workspaces shown as cards: every one the user does not own, and owned ones whose local
    // boat is not among the own boats (that boat's own card stands for it).
    std::vector<JsonValue> visibleSharedBoats() const;
    // The owned workspace made from this boat, from all workspaces; none when there is none.
    std::optional<JsonValue> linkedWorkspace(const Boat& boat) const;
    // The charter-mode label of a boat, none when it has no commercial mode.
    std::optional<QString> charterModeLabel(qint64 boatId, const QString& language) const;
};

// A workspace member as text: strings as they are, numbers in decimal, anything else empty.
QString workspaceText(const JsonValue& workspace, const QString& key);
// True only when the member is the JSON value true.
bool workspaceFlag(const JsonValue& workspace, const QString& key);

} // namespace pelorin
