#pragma once

#include "app/core/row.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// Keeps a charter's booking event in the user's cloud calendar in step with the charter as
// stored: created or updated while the charter is of usage "charter", removed once it is gone
// or used otherwise. Runs only on the account's own database and while the calendar switch is
// on, so that customer names, ports and the voyage log stay local when the user said so.
class CharterBookingSync {
public:
    enum class Outcome {
        Synced,
        // Inside a shared boat, or with the calendar switch off: nothing was sent.
        Skipped,
        // The retry's authorization is not for the account the records belong to, or that
        // account has no e-mail: nothing was sent.
        OtherAccount,
    };

    CharterBookingSync() = delete;

    // Runs after the earlier syncs of the same charter, and reads the charter when its turn
    // comes, so two quick saves never insert two events. The calendar's and the database's
    // errors reach the caller; ArgumentError for an empty uuid.
    static QCoro::Task<Outcome> sync(AccountDatabase& records, QString charterUuid, QString language);

    // The retry offered when a sync failed: the browser authorization for the signed-in account,
    // then one sync when it gave a calendar token of that same account; OtherAccount when the
    // user has no e-mail or another account came back. The authorization's own errors reach the
    // caller.
    static QCoro::Task<Outcome> connectAndSync(AccountDatabase& records, QString charterUuid, QString language);

    static bool calendarSwitchOn();
    // Usage "charter", or none stored: the rows that have a booking event.
    static bool isCharterUsage(const Row& charter);
};

} // namespace pelorin
