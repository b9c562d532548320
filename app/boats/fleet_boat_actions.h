#pragma once

#include "app/boats/boat.h"
#include "app/core/json_value.h"

#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// What deleting an own boat did after the boat left this machine: the re-plan of the
// reminders and the drive backup are reported, never undone, and never hide the deletion.
struct BoatDeletionResult {
    // Each a complete text for the user (its Greek or English prefix and the error's text).
    std::vector<QString> sideEffectFailures;
};

// The page the fleet's "Crew" button opens for an own boat, by route name.
struct BoatCrewPage {
    QString route;
    QVariantMap arguments;
};

// The fleet's actions on boats that are not about widgets.
class FleetBoatActions {
public:
    // Deletes the boat's owned workspace (when given) through the crew function, then the boat
    // with its rows, then re-plans every reminder and backs up to the drive. Throws, with the
    // error's own text, when the workspace cannot be identified or deleted or the boat is not
    // deleted; the side effects after that only report (see BoatDeletionResult).
    static QCoro::Task<BoatDeletionResult> deleteOwnBoat(AccountDatabase& records, Boat boat,
                                                         std::optional<JsonValue> linkedWorkspace, QString language);
    // Deletes a workspace the user owns; the crew function's error passes through.
    static QCoro::Task<> deleteSharedWorkspace(QString workspaceId);

    // The hub of the one workspace, owned or not, whose localBoatUuid is the boat's uuid; the
    // crew and access page (uuid and name) when none or several are. A boat without a uuid is
    // linked to nothing. Fails with "Invalid crew workspace response" when listBoats answers
    // no list; the crew function's errors pass through.
    static QCoro::Task<BoatCrewPage> crewPage(Boat boat);

    // The browser sign-in's drive access token is present.
    static bool _hasAuth();
    // Backs the account up to the drive now, on top of the automatic backup. A failure is a
    // diagnostic line and, with reportFailure, raised again; without the drive token it fails
    // with "Google Drive authorization is unavailable." when reportFailure is set and does
    // nothing otherwise.
    static QCoro::Task<> _backupAfterChange(bool reportFailure = false);
};

} // namespace pelorin
