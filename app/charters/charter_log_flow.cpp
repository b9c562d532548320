/*
 * Runs the charter log as a loop of awaited steps: read the entries, show the log page, open the
 * entry dialog for the choice made there, check the date, save, refresh the booking event, then
 * read again. The page underneath can be closed while any step is pending, so the guard is asked
 * again before the page or the screen is used. Cancelling the dialog or the date question leads
 * back to the log page, while closing the log page ends the loop.
 */
#include "app/charters/charter_log_flow.h"

#include "app/boats/boat_access.h"
#include "app/charters/charter_log_entry_dialog.h"
#include "app/charters/charter_log_page.h"
#include "app/charters/charter_log_records.h"
#include "app/charters/charter_page.h"
#include "app/charters/charter_summary.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/ui/dialogs.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

namespace pelorin {

namespace {

// Whether an entry dated outside the charter may be saved: without readable charter dates
// there is nothing to ask.
QCoro::Task<bool> charterLogDateAccepted(CharterPage* screen, const Row& charter, const CharterLogValues& values)
{
    const std::optional<CharterLogSpan> span = CharterLogRules::span(charter);
    // The day is the local one: an entry at 22:30 UTC on 30 June counts as 1 July on a machine
    // three hours ahead.
    const QString entryDate = CharterLogRules::entryDate(values.recordedAt);
    // The missing span has to be tested first, because outside() gets the dereferenced span.
    if (!span || !CharterLogRules::outside(entryDate, *span))
        co_return true;
    const QString& language = screen->language();
    QCoro::Task<bool> asking = Dialogs::confirm(
        screen->pageWidget(), pickText(language, "Ημερομηνία εκτός ναύλου", "Date outside charter"),
        CharterLogRules::outsideMessage(entryDate, *span, language),
        pickText(language, "Αποθήκευση εκτός ναύλου", "Save outside charter"), pickText(language, "Άκυρο", "Cancel"));
    co_return co_await std::move(asking);
}

} // namespace

QCoro::Task<> openCharterLog(CharterPage* screen, Row charter)
{
    QWidget* page = screen->pageWidget();
    ScreenGuard guard(page);
    AccountDatabase& records = AccountDatabaseContext::of(page);
    // A shared projection ends the log here, before anything is read and without a message.
    if (records.sharedProjection())
        co_return;
    const QString uuid = CharterSummary::fromRow(charter).uuid;
    const bool mayEdit = BoatAccess::allows(page, CrewPermission::FinancesUpdate);
    // A copy, so neither the loop nor the catch block has to go through the screen for it after a
    // wait.
    const QString language = screen->language();
    try {
        while (guard.ok()) {
            QCoro::Task<std::vector<CharterLogEntry>> reading = CharterLogRecords::entries(records, uuid);
            std::vector<CharterLogEntry> entries = co_await std::move(reading);
            if (!guard.ok())
                co_return;
            QCoro::Task<std::optional<CharterLogPage::Choice>> showing = CharterLogPage::ask(
                page, language, std::move(entries), mayEdit);
            const std::optional<CharterLogPage::Choice> choice = co_await std::move(showing);
            // No choice means the log page was closed, which ends the log; an empty result from
            // the dialog below only ends the round.
            if (!choice || !guard.ok())
                co_return;
            QCoro::Task<std::optional<CharterLogValues>> editing = CharterLogEntryDialog::ask(
                page, language, choice->kind, choice->entry);
            const std::optional<CharterLogValues> values = co_await std::move(editing);
            if (!guard.ok())
                co_return;
            if (!values)
                continue;
            QCoro::Task<bool> checking = charterLogDateAccepted(screen, charter, *values);
            const bool accepted = co_await std::move(checking);
            if (!guard.ok())
                co_return;
            if (!accepted)
                continue;
            // The id tells save() what to do: an edited entry brings its row id and is updated,
            // while a choice from the three start buttons has no entry and so becomes an insert.
            const std::optional<qint64> id = choice->entry ? std::optional<qint64>(choice->entry->id) : std::nullopt;
            QCoro::Task<> saving = CharterLogRecords::save(records, uuid, choice->kind, id, *values);
            co_await std::move(saving);
            if (!guard.ok())
                co_return;
            // Shown before the calendar refresh, so the user learns of the save even if the
            // refresh then throws.
            TransientBar::show(page, pickText(language, "Η εγγραφή αποθηκεύτηκε.", "Log entry saved."));
            // The booking event's description lists the log.
            QCoro::Task<> syncing = screen->syncBookingCalendar(uuid);
            co_await std::move(syncing);
        }
    } catch (const std::exception& error) {
        // An exception from any awaited step lands here, outside the loop, so the log is not shown
        // again after it.
        if (guard.ok())
            TransientBar::show(
                page, pickText(language, "Σφάλμα ημερολογίου: ", "Charter log error: ") + errorText(error, language));
    }
}

} // namespace pelorin
