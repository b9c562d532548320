#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <QStringList>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// The crew specialties a boat's checklist offers, found through the crew function.
struct ActiveCrewRoles {
    QStringList roles; // Greek crew titles
    std::optional<QString> notice; // shown under the specialty choice
    std::optional<QString> lockedRole; // an ordinary member's own Greek title, fixed
    bool failed = false; // the notice reports a failure
};

class ActiveCrewRolesLoader {
public:
    // The workspace is the shared boat's (workspace, its record) or else the one the user owns
    // for the boat's uuid. In crew-tasks mode an ordinary member with a known title is locked to
    // it without reading the roster; otherwise the roster's active crew titles, sorted by their
    // label in the language. Never throws: a failure becomes the notice.
    static QCoro::Task<ActiveCrewRoles> load(AccountDatabase& records, qint64 boatId,
                                             std::optional<JsonValue> workspace, bool crewTasksMode, QString language);
};

} // namespace pelorin
