/*
 * Ends a vehicle change in a fixed order: backup result, check that the screen still exists,
 * optional message, reload; a failed backup does not stop the reload.
 */
#include "app/vehicles/vehicle_change_finish.h"

#include "app/store/account_database.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"
#include "app/vehicles/my_vehicles_cards.h"
#include "app/vehicles/vehicle_records.h"

namespace pelorin {

QCoro::Task<> finishVehicleChange(QWidget* screen, QString language, std::function<QCoro::Task<>()> reload)
{
    // The guard must exist before the first co_await, as the screen may be destroyed while this is
    // suspended.
    ScreenGuard guard(screen);
    QCoro::Task<bool> backup = AccountDatabase::instance().awaitBackup(kVehicleBackupSubject);
    const bool backedUp = co_await std::move(backup);
    if (!guard.ok())
        co_return;
    if (!backedUp)
        TransientBar::show(screen, vehicleBackupFailedText(language));
    QCoro::Task<> reloading = reload();
    co_await std::move(reloading);
}

} // namespace pelorin
