/*
 * Plans the expiry reminders for documents, medical items and vehicle obligations and hands them
 * to LocalNotifications. Re-plans go through a serial queue, so they do not overlap: each reads
 * the data, cancels what is pending and schedules afresh. Switching reminders off relies on the
 * same queue to wait for work under way before it cancels. The switches are kept in Preferences,
 * and the payload of a tapped notification is held here and announced by a signal.
 */
#include "app/boats/expiry_notification_service.h"

#include "app/boats/boat_records.h"
#include "app/boats/document_records.h"
#include "app/boats/expiry_reminder_planner.h"
#include "app/boats/expiry_vehicle_store.h"
#include "app/boats/local_notifications.h"
#include "app/boats/medical_kit_port.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/core/serial_queue.h"
#include "app/core/texts.h"
#include "app/store/database.h"
#include "app/store/account_database.h"

#include <memory>

namespace pelorin {

namespace {

const QString kReminderTimeZone = QStringLiteral("UTC");

// Holding the service in a resettable pointer lets resetForTesting destroy it, after which the
// next instance() call builds a new one.
std::unique_ptr<ExpiryNotificationService>& expiryServiceStorage()
{
    static std::unique_ptr<ExpiryNotificationService> service;
    return service;
}

const LocalNotificationChannel& expiryChannel()
{
    static const LocalNotificationChannel channel{
        QStringLiteral("boat_expiries"), QStringLiteral("Boat expiry reminders"),
        QStringLiteral("Reminders for documents and medical kit expiry dates"), true};
    return channel;
}

// Returns how many were scheduled. An exception passes to the caller and ends the re-plan;
// reminders scheduled before it stay pending.
QCoro::Task<int> scheduleReminders(const std::vector<PlannedReminder>& reminders)
{
    int count = 0;
    for (const PlannedReminder& reminder : reminders) {
        co_await LocalNotifications::instance().zonedSchedule(reminder.id, reminder.title, reminder.body, reminder.at,
                                                              kReminderTimeZone, reminder.payload);
        ++count;
    }
    co_return count;
}

} // namespace

ExpiryNotificationService& ExpiryNotificationService::instance()
{
    auto& service = expiryServiceStorage();
    if (!service)
        service.reset(new ExpiryNotificationService());
    return *service;
}

void ExpiryNotificationService::resetForTesting()
{
    expiryServiceStorage().reset();
    LocalNotifications::resetForTesting();
}

ExpiryNotificationService::ExpiryNotificationService() : m_chain(std::make_unique<SerialQueue>())
{
    // Connected on construction, so taps are picked up from the first instance() call onwards.
    connect(&LocalNotifications::instance(), &LocalNotifications::tapped, this,
            [this](const QString& payload) { setTappedPayload(payload); });
}

ExpiryNotificationService::~ExpiryNotificationService() = default;

QCoro::Task<> ExpiryNotificationService::initialize()
{
    if (m_initialized)
        co_return;
    // Qt carries its own time-zone data, so the library's initialisation is all there is.
    co_await LocalNotifications::instance().initialize();
    // Set after the wait, so an initialisation that threw is tried again by the next caller.
    m_initialized = true;
}

bool ExpiryNotificationService::isEnabled() const
{
    return Preferences::instance().get(PreferenceKeys::remindersEnabled);
}

bool ExpiryNotificationService::isEmailEnabled() const
{
    return Preferences::instance().get(PreferenceKeys::reminderEmailEnabled);
}

void ExpiryNotificationService::setEmailEnabled(bool enabled)
{
    Preferences::instance().set(PreferenceKeys::reminderEmailEnabled, enabled);
}

bool ExpiryNotificationService::isCalendarEnabled() const
{
    return Preferences::instance().get(PreferenceKeys::calendarSyncEnabled);
}

void ExpiryNotificationService::setCalendarEnabled(bool enabled)
{
    Preferences::instance().set(PreferenceKeys::calendarSyncEnabled, enabled);
}

QCoro::Task<bool> ExpiryNotificationService::enable()
{
    // Comes before the preference is written: if initialisation throws, reminders stay off.
    // Nothing is scheduled here; that takes a call to reschedule.
    co_await initialize();
    Preferences::instance().set(PreferenceKeys::remindersEnabled, true);
    debugLine(QStringLiteral("✅ Local notifications enabled"));
    co_return true;
}

QCoro::Task<> ExpiryNotificationService::disable()
{
    // Switched off first, so re-plans still waiting in the queue return 0 at their own check. One
    // already past that check finishes before the empty job below, and cancelAll then removes what
    // it scheduled.
    Preferences::instance().set(PreferenceKeys::remindersEnabled, false);
    co_await initialize();
    // A job behind every queued re-plan: once it runs, none of them can schedule any more.
    std::function<QCoro::Task<int>()> nothing = []() -> QCoro::Task<int> { co_return 0; };
    QCoro::Task<int> drained = m_chain->run<int>(std::move(nothing));
    co_await std::move(drained);
    co_await LocalNotifications::instance().cancelAll();
    co_await LocalNotifications::instance().cancel(kShowTestId);
    co_await LocalNotifications::instance().cancel(kScheduleTestId);
}

QCoro::Task<int> ExpiryNotificationService::reschedule(QString language)
{
    // The language is copied into the job, which may start well after this call if others are
    // ahead of it.
    std::function<QCoro::Task<int>()> job = [this, language] { return replan(language); };
    QCoro::Task<int> queued = m_chain->run<int>(std::move(job));
    co_return co_await std::move(queued);
}

QCoro::Task<int> ExpiryNotificationService::replan(QString language)
{
    // Asked when the job runs, not when it was queued, so a disable() in between takes effect.
    if (!isEnabled())
        co_return 0;
    co_await initialize();

    // Everything is read before anything is cancelled: a failed read keeps the reminders
    // already pending. The reminders come from the account's own database, never a shared boat.
    AccountDatabase& service = AccountDatabase::instance();
    const std::vector<Boat> boats = co_await BoatRecords::getBoats(service);
    const Rows documents = co_await DocumentRecords::getAllDocumentRecords(service);
    const Rows medicalItems = co_await MedicalKitPort::instance().allItems(service);
    Rows vehicles;
    Rows obligations;
    std::optional<QString> vehiclesUnavailable;
    // A failure here is kept as text and not thrown, so documents and medical items are still
    // planned. The text doubles as the flag tested further down.
    try {
        QCoro::Task<ExpiryVehicleStore::Tables> reading = service.read(
            [](Database& db) { return ExpiryVehicleStore::read(db); });
        ExpiryVehicleStore::Tables tables = co_await std::move(reading);
        vehicles = std::move(tables.vehicles);
        obligations = std::move(tables.obligations);
    } catch (const std::exception& error) {
        vehiclesUnavailable = errorText(error);
    }

    // One planner with one reading of the clock, so all three kinds of reminder are worked out
    // against the same moment.
    const ExpiryReminderPlanner planner(boats, language, Clock::instance().now());
    co_await LocalNotifications::instance().cancelAll();
    const std::vector<PlannedReminder> documentReminders = planner.documents(documents);
    const std::vector<PlannedReminder> medicalReminders = planner.medicalItems(medicalItems);
    int count = co_await scheduleReminders(documentReminders);
    count += co_await scheduleReminders(medicalReminders);

    // Vehicles are a side matter: their failure ends the re-plan with what it has.
    if (vehiclesUnavailable) {
        debugLine(QStringLiteral("Vehicle notification scheduling unavailable: ") + *vehiclesUnavailable);
        co_return count;
    }
    // Scheduled one at a time so that the count stays right on a failure: with 5 document and 3
    // medical reminders, an exception at the third vehicle reminder returns 10.
    for (const PlannedReminder& reminder : planner.vehicleObligations(vehicles, obligations)) {
        try {
            co_await LocalNotifications::instance().zonedSchedule(reminder.id, reminder.title, reminder.body,
                                                                  reminder.at, kReminderTimeZone, reminder.payload);
        } catch (const std::exception& error) {
            debugLine(QStringLiteral("Vehicle notification scheduling unavailable: ") + errorText(error));
            co_return count;
        }
        ++count;
    }
    co_return count;
}

QCoro::Task<> ExpiryNotificationService::showTest(QString language)
{
    // Neither test asks isEnabled or goes through the queue, so both work while reminders are
    // switched off.
    co_await initialize();
    co_await LocalNotifications::instance().show(
        kShowTestId, pickText(language, "Δοκιμαστική υπενθύμιση", "Test reminder"),
        pickText(language, "Οι υπενθυμίσεις λήξης λειτουργούν.", "Expiry reminders are working."), QString(),
        expiryChannel());
}

QCoro::Task<> ExpiryNotificationService::scheduleTest(QString language)
{
    co_await initialize();
    // 120 seconds are the 2 minutes named in the text, counted in UTC to match kReminderTimeZone.
    const QDateTime at = Clock::instance().nowUtc().addSecs(120);
    co_await LocalNotifications::instance().zonedSchedule(
        kScheduleTestId, pickText(language, "Δοκιμαστική υπενθύμιση", "Test reminder"),
        pickText(language, "Προγραμματισμένη πριν από 2 λεπτά.", "Scheduled 2 minutes ago."), at, kReminderTimeZone,
        QString());
}

void ExpiryNotificationService::setTappedPayload(std::optional<QString> payload)
{
    // An unchanged payload raises no signal, so two taps with the same payload announce one change
    // unless the value is cleared with nullopt in between.
    if (payload == m_tappedPayload)
        return;
    m_tappedPayload = std::move(payload);
    emit tappedPayloadChanged();
}

} // namespace pelorin
