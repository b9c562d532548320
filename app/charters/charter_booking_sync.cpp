/*
 * Reads a charter, its boat and its log from the account database, builds the calendar event from
 * them and hands it to the calendar service. sync checks whether anything may be sent, then queues
 * bookingSyncNow under the charter's uuid, so work on one charter runs in turn. connectAndSync
 * puts a browser authorization in front of that same path.
 */
#include "app/charters/charter_booking_sync.h"

#include "app/account/browser_sign_in.h"
#include "app/account/current_user.h"
#include "app/account/web_auth_token_store.h"
#include "app/boats/boat_records.h"
#include "app/boats/calendar_service.h"
#include "app/charters/charter_booking_event.h"
#include "app/charters/charter_log_store.h"
#include "app/charters/charter_store.h"
#include "app/core/errors.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/keyed_serial_queue.h"

namespace pelorin {

namespace {

// The switch the notification settings keep for every calendar writer.

KeyedSerialQueue& bookingChains()
{
    // One set of queues for the whole process: syncs started from different screens still wait for
    // each other when they share a uuid.
    static KeyedSerialQueue chains;
    return chains;
}

QCoro::Task<CharterBookingSync::Outcome> bookingSyncNow(AccountDatabase& records, QString uuid, QString language)
{
    QCoro::Task<std::optional<Row>> reading = records.read(
        [uuid](Database& db) { return CharterStore::charter(db, uuid); });
    const std::optional<Row> charter = co_await std::move(reading);
    // Stays empty when the row is gone or has another usage. The service is called in that case
    // too, since the empty event is what tells it to remove the booking.
    std::optional<JsonValue> event;
    if (charter && CharterBookingSync::isCharterUsage(*charter)) {
        std::optional<QString> boatName;
        const SqlValue boatId = charter->value(QStringLiteral("boat_id"));
        if (!boatId.isNull()) {
            QCoro::Task<std::optional<Boat>> readingBoat = BoatRecords::getBoat(records, boatId.toInt());
            const std::optional<Boat> boat = co_await std::move(readingBoat);
            // A boat id without a stored boat is no error; the event then goes out without a boat
            // name.
            if (boat)
                boatName = boat->name();
        }
        QCoro::Task<QStringList> readingLog = records.read([uuid, language](Database& db) {
            QStringList lines;
            for (const Row& row : CharterLogStore::rows(db, uuid))
                lines << CharterBookingEvent::logLine(CharterLogEntry::fromRow(row), language);
            return lines;
        });
        const QStringList lines = co_await std::move(readingLog);
        event = CharterBookingEvent::build(*charter, boatName, lines, language);
    }
    QCoro::Task<> writing = CalendarService::instance().syncCharterBooking(std::move(event), uuid);
    co_await std::move(writing);
    co_return CharterBookingSync::Outcome::Synced;
}

} // namespace

bool CharterBookingSync::isCharterUsage(const Row& charter)
{
    const SqlValue usage = charter.value(QStringLiteral("usage_type"));
    return usage.isNull() || usage.toText() == QLatin1String("charter");
}

bool CharterBookingSync::calendarSwitchOn()
{
    return Preferences::instance().get(PreferenceKeys::calendarSyncEnabled);
}

QCoro::Task<CharterBookingSync::Outcome> CharterBookingSync::sync(AccountDatabase& records, QString charterUuid,
                                                                  QString language)
{
    // Tested before the uuid, so an empty uuid with the switch off gives Skipped and no exception.
    if (records.sharedProjection() || !calendarSwitchOn())
        co_return Outcome::Skipped;
    if (charterUuid.isEmpty())
        throw ArgumentError(QStringLiteral("The charter has no uuid."));
    // The job holds records by reference and may wait behind earlier ones, so the database must
    // outlive the queue's work; the uuid and language are copied.
    QCoro::Task<Outcome> queued = bookingChains().run<Outcome>(
        charterUuid, [&records, charterUuid, language]() { return bookingSyncNow(records, charterUuid, language); });
    co_return co_await std::move(queued);
}

QCoro::Task<CharterBookingSync::Outcome> CharterBookingSync::connectAndSync(AccountDatabase& records,
                                                                            QString charterUuid, QString language)
{
    const QString uid = CurrentUser::instance().uid();
    const QString email = WebAuthTokenStore::normalizeEmail(CurrentUser::instance().email());
    if (uid.isEmpty() || email.isEmpty())
        co_return Outcome::OtherAccount;
    // The browser's account is checked before anything is kept, so choosing another account
    // there leaves this program signed in as it was.
    QCoro::Task<bool> authorizing = BrowserSignIn::authorizeAccount(email);
    // The uid is compared again because the signed-in user can change while the browser is open;
    // records would then belong to someone else.
    if (!co_await std::move(authorizing) || CurrentUser::instance().uid() != uid)
        co_return Outcome::OtherAccount;
    // Goes through sync and its checks, so the result can still be Skipped after a successful
    // authorization.
    QCoro::Task<Outcome> syncing = sync(records, std::move(charterUuid), std::move(language));
    co_return co_await std::move(syncing);
}

} // namespace pelorin
