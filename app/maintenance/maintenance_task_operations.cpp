// DatabaseService: crew and maintenance tasks, completions and the solo-outing state.

#include "app/store/database_service.h"

#include "app/core/iso_timestamp.h"
#include "app/core/clock.h"
#include "app/account/current_user.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/preferences.h"
#include "app/maintenance/maintenance_defaults.h"
#include "app/maintenance/maintenance_task_store.h"
#include "app/maintenance/task_due_rules.h"
#include "app/store/database.h"

#include <algorithm>

namespace pelorin {

// Writes run through named lambdas and tasks: GCC 12 mishandles temporaries and captured
// parameters in an awaited expression.

QCoro::Task<Rows> DatabaseService::getMaintenanceTasks(qint64 boatId)
{
    // The only wait is for the database to be handed over; the query that follows is a plain
    // synchronous call.
    Database& db = *co_await database();
    co_return MaintenanceTaskStore::tasks(db, boatId);
}

QCoro::Task<std::optional<Row>> DatabaseService::getLastCompletion(qint64 boatId, QString taskKey)
{
    // An empty result means the store found no completion for this task, which callers have to
    // tell apart from a row.
    Database& db = *co_await database();
    co_return MaintenanceTaskStore::lastCompletion(db, boatId, taskKey);
}

// Builds the task list in a fixed order: seed the defaults, read the tasks, work out whether the
// boat is out, then let the store attach a status to each row. On a shared projection the seeding
// and the outing lookup are both skipped, so the statuses are computed with boatOut false.
QCoro::Task<Rows> DatabaseService::getTasksWithStatus(qint64 boatId)
{
    const bool account = !sharedProjection();
    if (account)
        co_await ensureDefaultMaintenanceTasks(boatId);
    // Read after the seeding, so defaults inserted a moment ago are already in this list.
    const Rows tasks = co_await getMaintenanceTasks(boatId);
    // One clock reading judges every task of the call.
    const QDateTime now = Clock::instance().now();
    Database& db = *co_await database();
    bool boatOut = false;
    // The outing state matters only to tasks that isOutingCheck accepts. Without one in the list,
    // neither the charter query nor the preference lookup is made.
    const bool hasOutingChecks = std::any_of(tasks.begin(), tasks.end(), [](const Row& task) {
        return TaskDueRules::isOutingCheck(task.value(QStringLiteral("task_key")).toText());
    });
    if (account && hasOutingChecks) {
        // A running charter settles the question, and the solo state is read only when there is
        // none. With no charter, a stored state of 2 gives true, while 0 or 1 leaves the boat in.
        boatOut = MaintenanceTaskStore::charterRunning(db, boatId, now.date());
        if (!boatOut) {
            const qint64 solo = co_await getSoloOuting(boatId);
            boatOut = solo == 2;
        }
    }
    co_return MaintenanceTaskStore::withStatus(db, boatId, tasks, account, boatOut, now);
}

// Does nothing on a shared projection. Elsewhere the boat's vessel type, which may be empty, is
// handed to the store together with one timestamp for the whole call.
QCoro::Task<> DatabaseService::ensureDefaultMaintenanceTasks(qint64 boatId)
{
    if (sharedProjection())
        co_return;
    const std::optional<Boat> boat = co_await getBoat(boatId);
    const std::optional<QString> vesselType = boat ? boat->vesselType() : std::nullopt;
    debugLine(QStringLiteral("🚤 Σκάφος #%1 τύπος: \"%2\"").arg(boatId).arg(vesselType.value_or(QStringLiteral("null"))));
    const QString now = IsoTimestamp(Clock::instance().now()).toIsoString();
    Database& db = *co_await database();
    // The returned count goes into the log line as the share of the full default list, so 12
    // chosen out of 20 reads 12/20.
    const int chosen = MaintenanceTaskStore::ensureDefaults(db, boatId, vesselType, now);
    debugLine(QStringLiteral("📋 %1/%2 tasks εφαρμόζονται").arg(chosen).arg(MaintenanceDefaults::all().size()));
}

QCoro::Task<qint64> DatabaseService::addCustomMaintenanceTask(qint64 boatId, QString category, QString description,
                                                              QString name, QString role)
{
    triggerBackup();
    const QDateTime now = Clock::instance().now();
    // The body captures this coroutine's parameters by reference. They and the body itself live in
    // the coroutine frame, so the write must be awaited here, before the frame ends; handing the
    // task out unawaited would leave the references dangling.
    std::function<QCoro::Task<qint64>(Database&)> body = [&](Database& db) -> QCoro::Task<qint64> {
        co_return MaintenanceTaskStore::addCustom(db, boatId, category, description, name, role, now);
    };
    QCoro::Task<qint64> write = atomic(body);
    co_return co_await std::move(write);
}

QCoro::Task<> DatabaseService::updateCrewMaintenanceTask(qint64 boatId, QString category, QString description,
                                                         QString name, QString roleEl, QString roleEn, QString taskKey)
{
    // All the text fields go to the store in one call inside one atomic body, so an edit is not
    // split over several writes. The task is found by boat and key together.
    std::function<QCoro::Task<>(Database&)> body = [&](Database& db) -> QCoro::Task<> {
        MaintenanceTaskStore::updateTask(db, boatId, taskKey, category, description, name, roleEl, roleEn);
        co_return;
    };
    QCoro::Task<> write = atomic(body);
    co_await std::move(write);
    triggerBackup();
}

QCoro::Task<> DatabaseService::deleteCustomMaintenanceTask(qint64 boatId, QString taskKey)
{
    triggerBackup();
    std::function<QCoro::Task<>(Database&)> body = [&](Database& db) -> QCoro::Task<> {
        MaintenanceTaskStore::deleteCustom(db, boatId, taskKey);
        co_return;
    };
    QCoro::Task<> write = atomic(body);
    co_await std::move(write);
}

QCoro::Task<> DatabaseService::logMaintenanceTask(qint64 boatId, QString taskKey)
{
    // Taken before the write is started, so time spent waiting for the database does not shift the
    // recorded completion.
    const QString now = IsoTimestamp(Clock::instance().now()).toIsoString();
    std::function<QCoro::Task<>(Database&)> body = [&](Database& db) -> QCoro::Task<> {
        MaintenanceTaskStore::logCompletion(db, boatId, taskKey, now);
        co_return;
    };
    QCoro::Task<> write = atomic(body);
    co_await std::move(write);
}

QCoro::Task<> DatabaseService::deleteLastCompletion(qint64 boatId, QString taskKey)
{
    triggerBackup();
    std::function<QCoro::Task<>(Database&)> body = [&](Database& db) -> QCoro::Task<> {
        MaintenanceTaskStore::deleteLastCompletion(db, boatId, taskKey);
        co_return;
    };
    QCoro::Task<> write = atomic(body);
    co_await std::move(write);
}

// Builds the preference name from the user and the boat's uuid, so two users on one device keep
// separate states for the same boat. Signed out, a boat with uuid ab12 gives
// solo_outing_local_ab12.
QCoro::Task<std::optional<QString>> DatabaseService::soloOutingKey(qint64 boatId)
{
    if (sharedProjection())
        co_return std::nullopt;
    const std::optional<Boat> boat = co_await getBoat(boatId);
    // A boat that was not found and a boat without a uuid both end up as an empty string, so one
    // check covers both.
    const QString uuid = boat ? boat->uuid().value_or(QString()) : QString();
    if (uuid.isEmpty())
        co_return std::nullopt;
    const QString user = CurrentUser::instance().isSignedIn() ? CurrentUser::instance().uid() : QStringLiteral("local");
    co_return QStringLiteral("solo_outing_") + user + QLatin1Char('_') + uuid;
}

QCoro::Task<qint64> DatabaseService::getSoloOuting(qint64 boatId)
{
    const std::optional<QString> key = co_await soloOutingKey(boatId);
    if (!key)
        co_return 0;
    // A state that was never stored reads as 0, the same answer as for a boat that has no key.
    co_return Preferences::instance().getInt(*key).value_or(0);
}

QCoro::Task<> DatabaseService::setSoloOuting(qint64 boatId, qint64 state)
{
    // Reading treats a missing key as 0, but writing must fail loudly, or the user's choice would
    // be lost unnoticed.
    const std::optional<QString> key = co_await soloOutingKey(boatId);
    if (!key)
        throw StateError(QStringLiteral("Could not save outing state."));
    try {
        // Storage failures are turned into the same StateError as a missing key, so callers handle
        // one kind of failure. Exceptions other than AppError pass through unchanged.
        Preferences::instance().setInt(*key, state);
    } catch (const AppError&) {
        throw StateError(QStringLiteral("Could not save outing state."));
    }
}

QCoro::Task<int> DatabaseService::resolveOrphanMaintenanceTasks(std::optional<qint64> destination, qint64 orphan)
{
    // An empty destination is never equal to an id, so it passes this check and reaches the store
    // as "no destination"; 7 and 7 is refused. The exception reaches the caller when it awaits the
    // task.
    if (destination == orphan)
        throw ArgumentError(QStringLiteral("Destination must differ from orphan boat."));
    std::function<QCoro::Task<int>(Database&)> body = [&](Database& db) -> QCoro::Task<int> {
        co_return MaintenanceTaskStore::resolveOrphans(db, destination, orphan);
    };
    QCoro::Task<int> write = atomic(body);
    // The count decides about the backup: a call that changed no rows asks for none.
    const int changed = co_await std::move(write);
    if (changed > 0)
        triggerBackup();
    co_return changed;
}

} // namespace pelorin
