/*
 * Reads and writes a boat's crew tasks, their completions and its solo-outing state through an
 * AccountDatabase. The SQL work sits in MaintenanceTaskStore; the code here picks the clock
 * reading, names the tables and boat each write concerns, and decides whether a backup is
 * requested. Loading the list with statuses first repairs roles and adds missing defaults, then
 * combines the tasks with the charter and solo-outing state. That last state lives in the
 * preferences, not in the database, so its change is announced separately. A shared projection
 * gets no defaults and has no solo-outing state.
 */
#include "app/maintenance/maintenance_task_records.h"

#include "app/boats/boat_store.h"
#include "app/core/iso_timestamp.h"
#include "app/core/clock.h"
#include "app/account/current_user.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/maintenance/maintenance_defaults.h"
#include "app/maintenance/maintenance_task_store.h"
#include "app/maintenance/task_due_rules.h"
#include "app/store/account_database.h"
#include "app/store/records_notifier.h"

#include <algorithm>

namespace pelorin {

namespace {

// These lists tell each write which tables it concerns. A write has to name every table it
// changes; logging a completion, for example, names only the log, since the task rows stay as they
// are.
const QStringList kMaintenanceTaskTables{QStringLiteral("maintenance_tasks")};
const QStringList kMaintenanceLogTables{QStringLiteral("maintenance_log")};

// The result is empty when the store finds no such boat, and both callers check for that before
// using it.
QCoro::Task<std::optional<Boat>> maintenanceTaskBoat(AccountDatabase& records, qint64 boatId)
{
    return records.read([boatId](Database& db) { return BoatStore::find(db, boatId); });
}

// The preference key of a boat's solo-outing state; none on a shared boat and for a boat
// without a uuid.
QCoro::Task<std::optional<PreferenceKey<qint64>>> maintenanceSoloOutingKey(AccountDatabase& records, qint64 boatId)
{
    // Checked before the boat is read, so a shared projection costs no query here.
    if (records.sharedProjection())
        co_return std::nullopt;
    QCoro::Task<std::optional<Boat>> reading = maintenanceTaskBoat(records, boatId);
    const std::optional<Boat> boat = co_await std::move(reading);
    const QString uuid = boat ? boat->uuid().value_or(QString()) : QString();
    if (uuid.isEmpty())
        co_return std::nullopt;
    co_return PreferenceKeys::soloOuting(CurrentUser::instance().uid(), uuid);
}

} // namespace

// The lambda copies the boat id because this is no coroutine: its parameters are gone once the
// task has been returned, while the read may still be running.
QCoro::Task<Rows> MaintenanceTaskRecords::getMaintenanceTasks(AccountDatabase& records, qint64 boatId)
{
    return records.read([boatId](Database& db) { return MaintenanceTaskStore::tasks(db, boatId); });
}

QCoro::Task<std::optional<Row>> MaintenanceTaskRecords::getLastCompletion(AccountDatabase& records, qint64 boatId,
                                                                          QString taskKey)
{
    return records.read(
        [boatId, taskKey](Database& db) { return MaintenanceTaskStore::lastCompletion(db, boatId, taskKey); });
}

// The steps depend on each other: defaults are ensured before the tasks are read, and the boat's
// outing state is known before the statuses are computed. Each database step is its own read, so
// nothing holds the database across the whole call.
QCoro::Task<Rows> MaintenanceTaskRecords::getTasksWithStatus(AccountDatabase& records, qint64 boatId)
{
    const bool account = !records.sharedProjection();
    if (account) {
        QCoro::Task<> defaults = ensureDefaultMaintenanceTasks(records, boatId);
        co_await std::move(defaults);
    }
    QCoro::Task<Rows> reading = getMaintenanceTasks(records, boatId);
    const Rows tasks = co_await std::move(reading);
    // One clock reading judges every task of the call.
    const QDateTime now = Clock::instance().now();
    bool boatOut = false;
    const bool hasOutingChecks = std::any_of(tasks.begin(), tasks.end(), [](const Row& task) {
        return TaskDueRules::isOutingCheck(task.value(QStringLiteral("task_key")).toText());
    });
    // On a shared projection, or with no outing check among the tasks, boatOut stays false and
    // neither lookup runs.
    if (account && hasOutingChecks) {
        QCoro::Task<bool> charter = records.read(
            [boatId, now](Database& db) { return MaintenanceTaskStore::charterRunning(db, boatId, now.date()); });
        // The charter is asked about first and compared by calendar date only, from the same clock
        // reading as the statuses.
        boatOut = co_await std::move(charter);
        if (!boatOut) {
            QCoro::Task<qint64> solo = getSoloOuting(records, boatId);
            // Only state 2 counts as being out; 0, which also stands for "no key", and any other
            // value do not.
            boatOut = co_await std::move(solo) == 2;
        }
    }
    // The tasks are copied into the lambda along with the flags and the time, so the statuses are
    // worked out for exactly the rows read above.
    QCoro::Task<Rows> status = records.read([boatId, tasks, account, boatOut, now](Database& db) {
        return MaintenanceTaskStore::withStatus(db, boatId, tasks, account, boatOut, now);
    });
    co_return co_await std::move(status);
}

// Works as check, then write, twice: first for the roles, then for the missing defaults. When both
// checks find nothing to do, the call ends without a write. Neither write requests a backup, as
// this runs on loading and not on a user's edit.
QCoro::Task<> MaintenanceTaskRecords::ensureDefaultMaintenanceTasks(AccountDatabase& records, qint64 boatId)
{
    if (records.sharedProjection())
        co_return;
    // A load only reads unless something is really missing or stale: no write transaction, no
    // statements per default task.
    QCoro::Task<bool> checkRoles = records.read(
        [boatId](Database& db) { return MaintenanceTaskStore::rolesNeedRepair(db, boatId); });
    if (co_await std::move(checkRoles)) {
        QCoro::Task<> repair = records.write({kMaintenanceTaskTables, boatId}, BackupPolicy::NoBackup,
                                             [boatId](Database& db) { MaintenanceTaskStore::repairRoles(db, boatId); });
        co_await std::move(repair);
    }
    QCoro::Task<std::optional<Boat>> reading = maintenanceTaskBoat(records, boatId);
    const std::optional<Boat> boat = co_await std::move(reading);
    // Tasks of a boat that is gone (a screen still open on it after a reset) would be orphans
    // that block every backup.
    if (!boat)
        co_return;
    const std::optional<QString> vesselType = boat->vesselType();
    debugLine(
        QStringLiteral("🚤 Σκάφος #%1 τύπος: \"%2\"").arg(boatId).arg(vesselType.value_or(QStringLiteral("null"))));
    // The vessel type narrows the full list, and an empty type is passed on as it is. With 15
    // matching tasks out of 20, the log line below shows 15/20.
    const Rows defaults = MaintenanceDefaults::getTasksForVesselType(vesselType);
    debugLine(QStringLiteral("📋 %1/%2 tasks εφαρμόζονται").arg(defaults.size()).arg(MaintenanceDefaults::all().size()));
    QCoro::Task<Rows> checkDefaults = records.read(
        [boatId, defaults](Database& db) { return MaintenanceTaskStore::missingDefaults(db, boatId, defaults); });
    const Rows missing = co_await std::move(checkDefaults);
    if (missing.empty())
        co_return;
    // One timestamp serves all rows of this insert, and it is read only once it is certain that
    // something will be inserted.
    const QString now = IsoTimestamp(Clock::instance().now()).toIsoString();
    QCoro::Task<> write = records.write({kMaintenanceTaskTables, boatId}, BackupPolicy::NoBackup,
                                        [boatId, missing, now](Database& db) {
        MaintenanceTaskStore::insertDefaults(db, boatId, missing, now);
    });
    co_await std::move(write);
}

QCoro::Task<qint64> MaintenanceTaskRecords::addCustomMaintenanceTask(AccountDatabase& records, qint64 boatId,
                                                                     QString category, QString description,
                                                                     QString name, QString role)
{
    // Read when the method is called, not when the write gets its turn, so a queued write still
    // carries the moment of the user's action.
    const QDateTime now = Clock::instance().now();
    // Everything is captured by value, since this method returns the task without awaiting it and
    // its parameters end with the call. A reference capture, which works in a coroutine that
    // awaits its own write, would dangle here.
    return records.write({kMaintenanceTaskTables, boatId}, BackupPolicy::RequestBackup,
                         [boatId, category, description, name, role, now](Database& db) {
        return MaintenanceTaskStore::addCustom(db, boatId, category, description, name, role, now);
    });
}

QCoro::Task<> MaintenanceTaskRecords::updateCrewMaintenanceTask(AccountDatabase& records, qint64 boatId,
                                                                QString category, QString description, QString name,
                                                                QString roleEl, QString roleEn, QString taskKey)
{
    return records.write({kMaintenanceTaskTables, boatId}, BackupPolicy::RequestBackup,
                         [boatId, taskKey, category, description, name, roleEl, roleEn](Database& db) {
        MaintenanceTaskStore::updateTask(db, boatId, taskKey, category, description, name, roleEl, roleEn);
    });
}

QCoro::Task<> MaintenanceTaskRecords::deleteCustomMaintenanceTask(AccountDatabase& records, qint64 boatId,
                                                                  QString taskKey)
{
    // Names both tables, tasks and log, so whoever watches completions hears of the deletion as
    // well as whoever watches tasks.
    return records.write({kMaintenanceTaskTables + kMaintenanceLogTables, boatId}, BackupPolicy::RequestBackup,
                         [boatId, taskKey](Database& db) { MaintenanceTaskStore::deleteCustom(db, boatId, taskKey); });
}

QCoro::Task<> MaintenanceTaskRecords::logMaintenanceTask(AccountDatabase& records, qint64 boatId, QString taskKey)
{
    const QString now = IsoTimestamp(Clock::instance().now()).toIsoString();
    // Only the log is named, and no backup is requested for a completion; taking one back, in
    // deleteLastCompletion, does request one.
    return records.write({kMaintenanceLogTables, boatId}, BackupPolicy::NoBackup, [boatId, taskKey, now](Database& db) {
        MaintenanceTaskStore::logCompletion(db, boatId, taskKey, now);
    });
}

QCoro::Task<> MaintenanceTaskRecords::deleteLastCompletion(AccountDatabase& records, qint64 boatId, QString taskKey)
{
    return records.write({kMaintenanceLogTables, boatId}, BackupPolicy::RequestBackup, [boatId, taskKey](Database& db) {
        MaintenanceTaskStore::deleteLastCompletion(db, boatId, taskKey);
    });
}

QCoro::Task<qint64> MaintenanceTaskRecords::getSoloOuting(AccountDatabase& records, qint64 boatId)
{
    QCoro::Task<std::optional<PreferenceKey<qint64>>> keying = maintenanceSoloOutingKey(records, boatId);
    const std::optional<PreferenceKey<qint64>> key = co_await std::move(keying);
    // No key means a shared projection, an unknown boat or one without a uuid; all three read as 0
    // and not as an error.
    if (!key)
        co_return 0;
    co_return Preferences::instance().get(*key);
}

QCoro::Task<> MaintenanceTaskRecords::setSoloOuting(AccountDatabase& records, qint64 boatId, qint64 state)
{
    QCoro::Task<std::optional<PreferenceKey<qint64>>> keying = maintenanceSoloOutingKey(records, boatId);
    const std::optional<PreferenceKey<qint64>> key = co_await std::move(keying);
    if (!key)
        throw StateError(QStringLiteral("Could not save outing state."),
                         QStringLiteral("Δεν ήταν δυνατή η αποθήκευση της κατάστασης της εξόδου."));
    // Both failures, no key and a failed save, give the same StateError with an English and a
    // Greek text, so the screen can show either without knowing the cause.
    try {
        Preferences::instance().set(*key, state);
    } catch (const AppError&) {
        throw StateError(QStringLiteral("Could not save outing state."),
                         QStringLiteral("Δεν ήταν δυνατή η αποθήκευση της κατάστασης της εξόδου."));
    }
    // The state goes to the preferences and not through records.write, so the change has to be
    // announced by hand. This is reached only after a successful save; a failed one announces
    // nothing.
    RecordsNotifier::instance().announce({{QString::fromLatin1(kSoloOutingNotice)}, boatId, &records});
}

QCoro::Task<int> MaintenanceTaskRecords::resolveOrphanMaintenanceTasks(AccountDatabase& records,
                                                                       std::optional<qint64> destination, qint64 orphan)
{
    // An optional without a value never equals an id: no destination with orphan 7 goes on,
    // destination 7 with orphan 7 throws.
    if (destination == orphan)
        throw ArgumentError(QStringLiteral("Destination must differ from orphan boat."),
                            QStringLiteral("Ο προορισμός πρέπει να διαφέρει από το ορφανό σκάφος."));
    // The write is tied to the destination boat, which may be empty, and not to the orphan id. It
    // requests no backup itself because the number of changed rows is not known until it has
    // finished.
    QCoro::Task<int> write = records.write({kMaintenanceTaskTables, destination}, BackupPolicy::NoBackup,
                                           [destination, orphan](Database& db) {
        return MaintenanceTaskStore::resolveOrphans(db, destination, orphan);
    });
    const int changed = co_await std::move(write);
    if (changed > 0)
        records.requestBackup();
    co_return changed;
}

} // namespace pelorin
