/*
 * Carries a charter's deletion or change from the page's records to Google Calendar and to the
 * published engine hours. The record change comes first, and the follow-ups then handle their own
 * failures, so a failed sync does not undo it. Meters are published only from the account's own
 * database, not from a shared projection, and can go on without the page. Calendar sync is a
 * method of the page, so callers check the guard before starting it.
 */
#include "app/boat_finances/boat_finances_screen.h"

#include "app/charters/charter_booking_sync.h"
#include "app/charters/charter_records.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/crew/crew_access_service.h"
#include "app/maintenance/shared_boat_publisher.h"
#include "app/store/account_database.h"
#include "app/ui/action_bar.h"
#include "app/ui/app_theme.h"
#include "app/ui/dialogs.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QPointer>
#include <algorithm>

namespace pelorin {

namespace {

// Null reads as an empty string, so callers test for isEmpty alone.
QString charterSyncText(const Row& charter, const char* column)
{
    const SqlValue value = charter.value(QString::fromLatin1(column));
    return value.isNull() ? QString() : value.toText();
}

// A missing boat stays apart from any real number, which lets callers skip it instead of acting on
// boat 0.
std::optional<qint64> charterSyncBoatId(const Row& charter)
{
    const SqlValue value = charter.value(QStringLiteral("boat_id"));
    if (value.isNull())
        return std::nullopt;
    return value.toInt();
}

// The publishing does not need the page; only its failure message does.
QCoro::Task<> charterSyncPublishMeters(qint64 boatId, QPointer<QWidget> screen, QString language)
{
    // A local of the coroutine, so the publisher lasts through the await that uses it.
    SharedBoatPublisher publisher(CrewAccessService::instance());
    try {
        QCoro::Task<> publishing = publisher.syncCharterMeters(boatId);
        co_await std::move(publishing);
    } catch (const std::exception& error) {
        // Standard exceptions stop here, so a failed publish does not keep the caller from its
        // next boat or from the refresh.
        debugLine(QStringLiteral("Charter meter sync failed: ") + errorText(error));
        if (screen)
            TransientBar::show(screen, pickText(language,
                                                "Η αλλαγή αποθηκεύτηκε. Για επανάληψη του συγχρονισμού, δημοσίευσε τις Ώρες μηχανών από την Κοινή πρόσβαση.",
                                                "The change was saved. To retry syncing, publish Engine hours from Shared access."));
    }
}

} // namespace

QCoro::Task<> BoatFinancesScreen::deleteCharter(Row charter)
{
    ScreenGuard guard(this);
    // Copied before the first await, because m_language cannot be read once the page is gone.
    const QString language = m_language;
    const QString uuid = charterSyncText(charter, "uuid");
    const std::optional<qint64> boatId = charterSyncBoatId(charter);
    // The deletion needs both uuid and boat id. A row lacking either is left alone, and no
    // question is asked.
    if (uuid.isEmpty() || !boatId)
        co_return;
    const QString customer = charterSyncText(charter, "customer_name");
    QCoro::Task<bool> asking = Dialogs::confirm(
        this, pickText(m_language, "Διαγραφή ναύλωσης", "Delete charter"),
        m_language == QLatin1String("el")
            ? QStringLiteral("Να διαγραφεί οριστικά η ναύλωση του «") + customer
                  + QStringLiteral("»; Θα αφαιρεθεί από τα οικονομικά αποτελέσματα.")
            : QStringLiteral("Permanently delete the charter for \"") + customer
                  + QStringLiteral("\"? It will be removed from financial results."),
        pickText(m_language, "Διαγραφή", "Delete"), pickText(m_language, "Ακύρωση", "Cancel"), ConfirmStyle::Destructive);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !guard.ok())
        co_return;
    AccountDatabase& records = AccountDatabase::forContext(this);
    // Found out before the deletion, while the page is known to be there; the meter step further
    // down may run after it has closed.
    const bool ownDatabase = records.sharedProjection() == nullptr;
    try {
        QCoro::Task<> deleting = CharterRecords::deleteBoatCharter(records, uuid, *boatId);
        co_await std::move(deleting);
    } catch (const std::exception& error) {
        // A failed deletion ends the flow, so neither the calendar nor the meters are touched for
        // a charter that is still stored.
        if (guard.ok())
            TransientBar::show(this, errorText(error, language));
        co_return;
    }
    // The follow-ups report their own failures; the deletion stays whatever they meet.
    if (guard.ok() && CharterBookingSync::isCharterUsage(charter)) {
        QCoro::Task<> booking = syncBookingCalendar(uuid);
        co_await std::move(booking);
    }
    if (ownDatabase) {
        // The guard is asked before this is turned into a QPointer: a QPointer made from an object
        // already destroyed would not read as null.
        QCoro::Task<> meters = charterSyncPublishMeters(*boatId, guard.ok() ? this : nullptr, language);
        co_await std::move(meters);
    }
    // Last, so the page reloads after the deletion and its follow-ups have finished.
    if (guard.ok())
        refresh();
}

QCoro::Task<> BoatFinancesScreen::syncBookingCalendar(QString charterUuid)
{
    // The first attempt does not ask to connect the calendar; that is kept for the retry button.
    return bookingSync(std::move(charterUuid), false);
}

// Success is silent and leaves from inside the try, so whatever follows the catch handles failure
// only.
QCoro::Task<> BoatFinancesScreen::bookingSync(QString charterUuid, bool connect)
{
    ScreenGuard guard(this);
    AccountDatabase& records = AccountDatabase::forContext(this);
    const QString language = m_language;
    try {
        QCoro::Task<CharterBookingSync::Outcome> syncing = connect
            ? CharterBookingSync::connectAndSync(records, charterUuid, language)
            : CharterBookingSync::sync(records, charterUuid, language);
        co_await std::move(syncing);
        co_return;
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Charter Calendar sync failed: ") + errorText(error));
    }
    if (!guard.ok())
        co_return;
    const QString failure = pickText(language, "Η αλλαγή αποθηκεύτηκε στην εφαρμογή. Ο συγχρονισμός με το Google Calendar απέτυχε.",
                                     "The change was saved in the app. Google Calendar sync failed.");
    // Ends the chain of retries. A failed sync offers "Connect Calendar", which comes back here
    // with connect true; if that fails too, only the plain message is shown.
    if (connect) {
        TransientBar::show(this, failure);
        co_return;
    }
    // The bar outlives the page; its retry then has nothing left to act on.
    QPointer<BoatFinancesScreen> screen(this);
    ActionBar::show(this, failure, pickText(language, "Σύνδεση Calendar", "Connect Calendar"), [screen, charterUuid] {
        if (screen)
            screen->bookingSync(charterUuid, true);
    });
}

QCoro::Task<> BoatFinancesScreen::syncCharterMeters(std::optional<qint64> boatId)
{
    // The workspace mirrors the account's own boat, never a shared boat's projection.
    if (!boatId || AccountDatabase::forContext(this).sharedProjection())
        co_return;
    // Nothing has been awaited yet, so the page can be passed without asking a guard.
    QCoro::Task<> publishing = charterSyncPublishMeters(*boatId, this, m_language);
    co_await std::move(publishing);
}

// Meters come before the calendar because they can run without the page, while the calendar step
// stops when the page has closed.
QCoro::Task<> BoatFinancesScreen::afterCharterSaved(Row saved, std::optional<Row> previous)
{
    ScreenGuard guard(this);
    const QString language = m_language;
    // Only an edit publishes meters here; a new charter has no previous row and goes straight to
    // the calendar check.
    if (previous && !AccountDatabase::forContext(this).sharedProjection()) {
        // The boat it left loses the charter's readings too.
        std::vector<qint64> boats;
        // Collects each boat once, the current one first. A charter moved from boat 4 to boat 7
        // gives 7, 4; one that stayed on 4 gives just 4; a row without a boat adds nothing.
        for (const std::optional<qint64> id : {charterSyncBoatId(saved), charterSyncBoatId(*previous)}) {
            if (id && std::find(boats.begin(), boats.end(), *id) == boats.end())
                boats.push_back(*id);
        }
        for (const qint64 id : boats) {
            // The guard is asked anew for each boat, since the page may close while the one before
            // is being published.
            QCoro::Task<> meters = charterSyncPublishMeters(id, guard.ok() ? this : nullptr, language);
            co_await std::move(meters);
        }
    }
    if (!guard.ok())
        co_return;
    // Either state is enough, so an edit that stops the row from being a charter still reaches the
    // calendar.
    if (CharterBookingSync::isCharterUsage(saved) || (previous && CharterBookingSync::isCharterUsage(*previous))) {
        QCoro::Task<> booking = syncBookingCalendar(charterSyncText(saved, "uuid"));
        co_await std::move(booking);
    }
}

} // namespace pelorin
