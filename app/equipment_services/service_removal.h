#pragma once

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// What a deleted service leaves to tidy up in the calendar.
struct RemovedService {
    std::optional<QString> engineKey;
    std::optional<QString> calendarEventId;
};

// Deleting a service the user added, with its history.
class ServiceRemoval {
public:
    // Deletes the boat's custom service of that key and its history entries in one
    // transaction. None when there is no such custom service (then nothing is deleted, not
    // even history of a default service with that key).
    static QCoro::Task<std::optional<RemovedService>> deleteCustomService(AccountDatabase& records, qint64 boatId,
                                                                          QString serviceKey);
};

} // namespace pelorin
