/*
 * Reads a charter's passengers and hands them, with the charter's uuid, to the manifest export. It
 * all runs in one coroutine that ends early, with a note on the transient bar, when the page is
 * not on its own database or the charter has no passengers. An AppError from the reading or the
 * export ends up on the same bar.
 */
#include "app/boat_finances/boat_finances_passenger_actions.h"

#include "app/boat_finances/boat_finances_screen.h"
#include "app/charters/charter_records.h"
#include "app/charters/charter_summary.h"
#include "app/charters/passenger_manifest_export.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

namespace pelorin {

QCoro::Task<> openPassengerManifest(BoatFinancesScreen* screen, Row charter)
{
    ScreenGuard guard(screen);
    // Copied before the wait, so the bar and the export both use the language of the moment the
    // action began.
    const QString language = screen->language();
    if (!screen->data().ownDatabase) {
        TransientBar::show(screen,
                           pickText(language, "Η λίστα επιβατών είναι διαθέσιμη στην καρτέλα του ιδιοκτήτη.",
                                    "The passenger list is available in the owner’s workspace."));
        co_return;
    }
    const QString uuid = CharterSummary::fromRow(charter).uuid;
    try {
        QCoro::Task<Rows> reading = CharterRecords::getCharterPassengers(AccountDatabaseContext::of(screen), uuid);
        Rows passengers = co_await std::move(reading);
        // The page may have been closed during the read, and the bar below needs it.
        if (!guard.ok())
            co_return;
        if (passengers.empty()) {
            TransientBar::show(screen,
                               pickText(language, "Πρόσθεσε πρώτα επιβάτες στην καρτέλα Επιβάτες.",
                                        "Add passengers in the Passengers tab first."));
            co_return;
        }
        QCoro::Task<> sharing = PassengerManifestExport::exportManifest(uuid, std::move(passengers), language);
        co_await std::move(sharing);
    } catch (const AppError& error) {
        // The manifest's messages name the passenger; they show as they are in both languages.
        if (guard.ok())
            TransientBar::show(screen, error.text());
    }
}

} // namespace pelorin
