#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// What a roster download kept and stored for the muster list.
struct MusterRosterDownload {
    std::vector<JsonValue> crew;
    std::optional<QString> vesselType;
    QString crewUpdated;
};

// Downloads the roster of the crew workspace linked to a local boat and keeps a copy in the
// preferences store, so that assignments can be made offline.
class MusterRosterSync {
public:
    // Nothing when the boat has no uuid or no workspace is linked to it; the function's and the
    // crew client's errors reach the caller. The owner and inactive members are left out.
    static QCoro::Task<std::optional<MusterRosterDownload>> download(AccountDatabase& records, qint64 boatId);
};

} // namespace pelorin
