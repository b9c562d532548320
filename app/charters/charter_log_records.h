#pragma once

#include "app/charters/charter_log_rules.h"

#include <QString>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// The charter log over the gateway given (the account database only). Saves ask for the
// automatic backup.
class CharterLogRecords {
public:
    // In stored order; FormatError for an entry whose time does not read.
    static QCoro::Task<std::vector<CharterLogEntry>> entries(AccountDatabase& records, QString charterUuid);
    // A new entry of the kind, or the values over the entry with that id.
    static QCoro::Task<> save(AccountDatabase& records, QString charterUuid, QString kind, std::optional<qint64> id,
                              CharterLogValues values);
};

} // namespace pelorin
