/*
 * Passes notices of committed writes from the database side to connected listeners as Qt signals,
 * through one instance created on first use.
 */
#include "app/store/records_notifier.h"

#include <memory>

namespace pelorin {

namespace {

std::unique_ptr<RecordsNotifier>& recordsNotifierStorage()
{
    static std::unique_ptr<RecordsNotifier> notifier;
    return notifier;
}

} // namespace

RecordsNotifier& RecordsNotifier::instance()
{
    auto& notifier = recordsNotifierStorage();
    if (!notifier)
        notifier.reset(new RecordsNotifier());
    return *notifier;
}

// Destroying the notifier drops its connections and invalidates references from instance();
// existing listeners must connect again to the new one.
void RecordsNotifier::resetForTesting()
{
    recordsNotifierStorage().reset();
}

void RecordsNotifier::announce(const RecordsChanged& change)
{
    emit recordsChanged(change);
}

void RecordsNotifier::announceBoatRemoved(const AccountDatabase* database, qint64 boatId)
{
    emit boatRemoved(database, boatId);
}

} // namespace pelorin
