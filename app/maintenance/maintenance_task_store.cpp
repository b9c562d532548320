/*
 * Runs the SQL behind a boat's maintenance tasks, their completion log and the charter check, on
 * the Database handed in; it keeps no state between calls. Tasks and completions are joined by
 * boat id and task key rather than by row id, so one key links a definition to its history. For a
 * status list, tasks are read first, then paired with their latest completions and passed to
 * TaskDueRules, which works out the due state. Defaults are added in two steps: missingDefaults
 * compares keys and insertDefaults writes the rows it is given. Role repair likewise separates the
 * question from the write, both resting on the same list of stale rows.
 */
#include "app/maintenance/maintenance_task_store.h"

#include "app/core/errors.h"
#include "app/core/iso_timestamp.h"
#include "app/crew/crew_title_labels.h"
#include "app/equipment_services/boat_config_store.h"
#include "app/maintenance/maintenance_defaults.h"
#include "app/maintenance/task_due_rules.h"
#include "app/store/database.h"
#include "app/store/transaction.h"

#include <QHash>
#include <QSet>

namespace pelorin {

Rows MaintenanceTaskStore::tasks(Database& db, qint64 boatId)
{
    // The id breaks ties inside a category, so tasks of one category keep a fixed order between
    // reads.
    return db.query(QStringLiteral("SELECT * FROM maintenance_tasks WHERE boat_id = ? ORDER BY category ASC, id ASC"),
                    {boatId});
}

std::optional<Row> MaintenanceTaskStore::lastCompletion(Database& db, qint64 boatId, const QString& taskKey)
{
    // The latest completion is chosen by its recorded time, not by row id, so an entry added later
    // with an earlier time does not become the last one.
    const Rows rows = db.query(QStringLiteral("SELECT * FROM maintenance_log WHERE boat_id = ? AND task_key = ? "
                                              "ORDER BY completed_at DESC LIMIT 1"),
                               {boatId, taskKey});
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

bool MaintenanceTaskStore::charterRunning(Database& db, qint64 boatId, const QDate& today)
{
    // The ISO form is ten characters, year first, so comparing it as text also compares it by
    // date. The query cuts both stored bounds to the same ten characters, which drops any time of
    // day and makes both ends inclusive: a charter ending 2024-05-11T09:00 still counts as running
    // on 2024-05-11.
    const QString day = today.toString(Qt::ISODate);
    return !db.query(QStringLiteral("SELECT id FROM boat_charters WHERE boat_id = ? AND usage_type = ? "
                                    "AND substr(start_date, 1, 10) <= ? AND substr(end_date, 1, 10) >= ? LIMIT 1"),
                     {boatId, QStringLiteral("charter"), day, day})
                .empty();
}

Rows MaintenanceTaskStore::withStatus(Database& db, qint64 boatId, const Rows& tasks, bool outingChecks, bool boatOut,
                                      const QDateTime& now)
{
    // The configuration is read only while the boat is out, so in port the outing rule below
    // receives nullopt.
    const std::optional<Row> config = boatOut ? BoatConfigStore::read(db, boatId) : std::nullopt;
    // Every task's last completion in one pass over the log: a query per task scanned the
    // whole log once for each of them.
    QHash<QString, std::optional<QString>> lastCompleted;
    for (const Row& last :
         db.query(QStringLiteral("SELECT task_key, MAX(completed_at) AS completed_at FROM maintenance_log "
                                 "WHERE boat_id = ? GROUP BY task_key"),
                  {boatId})) {
        lastCompleted.insert(last.value(QStringLiteral("task_key")).toText(),
                             last.value(QStringLiteral("completed_at")).textOrNull());
    }
    Rows result;
    for (const Row& task : tasks) {
        const QString key = task.value(QStringLiteral("task_key")).toText();
        // With outingChecks off this is false for every key, so the seven tasks pass through as
        // ordinary ones and none is left out.
        const bool outingCheck = outingChecks && TaskDueRules::isOutingCheck(key);
        if (outingCheck && !TaskDueRules::outingCheckListed(key, boatOut, config))
            continue;
        // A key absent from the hash yields nullopt, which is how a task that was never completed
        // reaches the due rules.
        result.push_back(TaskDueRules::withStatus(task, lastCompleted.value(key), outingCheck, now));
    }
    return result;
}

namespace {

// One pending correction: the row to update and the label whose texts it should take. The title is
// borrowed, not owned, and staleRoles never stores a null one, so repairRoles can use it
// unchecked.
struct RoleRepair {
    SqlValue taskId;
    const CrewTitleLabel* title;
};

// The boat's tasks whose stored role text lags behind its crew title.
std::vector<RoleRepair> staleRoles(Database& db, qint64 boatId)
{
    const QString other = QStringLiteral("Άλλο / Προσαρμοσμένη ειδικότητα");
    std::vector<RoleRepair> stale;
    for (const Row& task :
         db.query(QStringLiteral("SELECT id, role_el FROM maintenance_tasks WHERE boat_id = ?"), {boatId})) {
        const QString role = task.value(QStringLiteral("role_el")).toText();
        const QString id = MaintenanceDefaults::specialtyId(Row{{QStringLiteral("role_el"), role}});
        // A role that resolves to "other" but differs from the standard wording is left as it
        // stands, because writing the label over it would lose the stored text.
        if (id == QLatin1String("other") && role != other)
            continue;
        // Only the Greek text decides whether a row is stale; the English one is rewritten along
        // with it. An id without a label gives nothing to write, so that row is passed over.
        const CrewTitleLabel* title = findCrewTitleLabel(id);
        if (!title || role == title->greek)
            continue;
        stale.push_back({task.value(QStringLiteral("id")), title});
    }
    return stale;
}

} // namespace

bool MaintenanceTaskStore::rolesNeedRepair(Database& db, qint64 boatId)
{
    // Runs the same selection as repairRoles without writing, so a caller can ask first and skip
    // the write when the list is empty.
    return !staleRoles(db, boatId).empty();
}

void MaintenanceTaskStore::repairRoles(Database& db, qint64 boatId)
{
    // The stale rows are collected in full before the first UPDATE, so the table is not changed
    // while it is still being read.
    for (const RoleRepair& repair : staleRoles(db, boatId))
        db.execute(QStringLiteral("UPDATE maintenance_tasks SET role_el = ?, role_en = ? WHERE id = ? AND boat_id = ?"),
                   {repair.title->greek, repair.title->english, repair.taskId, boatId});
}

Rows MaintenanceTaskStore::missingDefaults(Database& db, qint64 boatId, const Rows& defaults)
{
    QSet<QString> present;
    for (const Row& task :
         db.query(QStringLiteral("SELECT task_key FROM maintenance_tasks WHERE boat_id = ?"), {boatId}))
        present.insert(task.value(QStringLiteral("task_key")).toText());
    Rows missing;
    for (const Row& task : defaults) {
        // Defaults carry their key under "key", while table rows carry it under "task_key"; the
        // two names have to be matched by hand here and in insertDefaults.
        if (!present.contains(task.value(QStringLiteral("key")).toText()))
            missing.push_back(task);
    }
    return missing;
}

void MaintenanceTaskStore::insertDefaults(Database& db, qint64 boatId, const Rows& defaults, const QString& createdAt)
{
    // The commit comes after the last insert, so the defaults are stored as one unit and a failure
    // midway never reaches it.
    Transaction tx(db);
    for (const Row& task : defaults) {
        const SqlValue category = task.value(QStringLiteral("category"));
        // The insert asks for conflicts to be ignored, so a default that already exists does not
        // stop the rest of the batch. Storing is_custom as 0 keeps these rows out of reach of the
        // task delete in deleteCustom.
        db.insert(QStringLiteral("maintenance_tasks"),
                  Row{{QStringLiteral("boat_id"), boatId},
                      {QStringLiteral("category"), category.isNull() ? SqlValue("other") : category},
                      {QStringLiteral("task_key"), task.value(QStringLiteral("key"))},
                      {QStringLiteral("name_el"), task.value(QStringLiteral("name_el"))},
                      {QStringLiteral("name_en"), task.value(QStringLiteral("name_en"))},
                      {QStringLiteral("role_el"), task.value(QStringLiteral("role_el"))},
                      {QStringLiteral("role_en"), task.value(QStringLiteral("role_en"))},
                      {QStringLiteral("description_el"), task.value(QStringLiteral("desc_el")).toText()},
                      {QStringLiteral("description_en"), task.value(QStringLiteral("desc_en")).toText()},
                      {QStringLiteral("enabled"), 1},
                      {QStringLiteral("is_custom"), 0},
                      {QStringLiteral("created_at"), createdAt}},
                  QStringLiteral("IGNORE"));
    }
    tx.commit();
}

qint64 MaintenanceTaskStore::addCustom(Database& db, qint64 boatId, const QString& category, const QString& description,
                                       const QString& name, const QString& role, const QDateTime& now)
{
    // Only one name, role and description arrive, so each fills both language columns. The key and
    // created_at come from the same moment: 1700000000000 milliseconds gives custom_1700000000000.
    return db.insert(
        QStringLiteral("maintenance_tasks"),
        Row{{QStringLiteral("boat_id"), boatId},
            {QStringLiteral("category"), category},
            {QStringLiteral("task_key"), QStringLiteral("custom_") + QString::number(now.toMSecsSinceEpoch())},
            {QStringLiteral("name_el"), name},
            {QStringLiteral("name_en"), name},
            {QStringLiteral("role_el"), role},
            {QStringLiteral("role_en"), role},
            {QStringLiteral("description_el"), description},
            {QStringLiteral("description_en"), description},
            {QStringLiteral("enabled"), 1},
            {QStringLiteral("is_custom"), 1},
            {QStringLiteral("created_at"), IsoTimestamp(now).toIsoString()}});
}

void MaintenanceTaskStore::updateTask(Database& db, qint64 boatId, const QString& taskKey, const QString& category,
                                      const QString& description, const QString& name, const QString& roleEl,
                                      const QString& roleEn)
{
    // The match is on boat and key without regard to is_custom, so default tasks can be rewritten
    // too. The key itself stays unchanged, which keeps earlier completions attached to the task.
    const int changed = db.execute(
        QStringLiteral("UPDATE maintenance_tasks SET name_el = ?, name_en = ?, role_el = ?, role_en = ?, category = ?, "
                       "description_el = ?, description_en = ? WHERE boat_id = ? AND task_key = ?"),
        {name, name, roleEl, roleEn, category, description, description, boatId, taskKey});
    if (changed == 0)
        throw StateError(QStringLiteral("Task not found."), QStringLiteral("Η εργασία δεν βρέθηκε."));
}

void MaintenanceTaskStore::deleteCustom(Database& db, qint64 boatId, const QString& taskKey)
{
    db.execute(QStringLiteral("DELETE FROM maintenance_tasks WHERE boat_id = ? AND task_key = ? AND is_custom = 1"),
               {boatId, taskKey});
    db.execute(QStringLiteral("DELETE FROM maintenance_log WHERE boat_id = ? AND task_key = ?"), {boatId, taskKey});
}

void MaintenanceTaskStore::logCompletion(Database& db, qint64 boatId, const QString& taskKey,
                                         const QString& completedAt)
{
    // Each call adds a row and leaves older ones alone, so the history builds up and
    // deleteLastCompletion can step back to the previous entry.
    db.insert(QStringLiteral("maintenance_log"),
              Row{{QStringLiteral("boat_id"), boatId},
                  {QStringLiteral("task_key"), taskKey},
                  {QStringLiteral("completed_at"), completedAt},
                  {QStringLiteral("completed_by"), SqlValue()},
                  {QStringLiteral("notes"), SqlValue()}});
}

void MaintenanceTaskStore::deleteLastCompletion(Database& db, qint64 boatId, const QString& taskKey)
{
    // Using lastCompletion here means the removed row is chosen by the same rule as the one
    // reported as last. Deleting by id takes a single row even if another shares its time, and an
    // empty history changes nothing.
    const std::optional<Row> last = lastCompletion(db, boatId, taskKey);
    if (last)
        db.execute(QStringLiteral("DELETE FROM maintenance_log WHERE id = ?"), {last->value(QStringLiteral("id"))});
}

int MaintenanceTaskStore::resolveOrphans(Database& db, std::optional<qint64> destination, qint64 orphan)
{
    // The existence checks and the change share one transaction, and a refusal throws before the
    // commit.
    Transaction tx(db);
    // A null scalar means no such boat. Tasks of a boat that still exists are not orphans, so
    // finding one stops the repair before anything is written.
    if (!db.scalar(QStringLiteral("SELECT id FROM boats WHERE id = ? LIMIT 1"), {orphan}).isNull())
        throw StateError(QStringLiteral("Source boat exists; repair cancelled."),
                         QStringLiteral("Το αρχικό σκάφος υπάρχει· η επιδιόρθωση ακυρώθηκε."));
    int changed = 0;
    if (!destination) {
        changed = db.execute(QStringLiteral("DELETE FROM maintenance_tasks WHERE boat_id = ?"), {orphan});
    } else {
        // The orphan id was just shown to be missing from boats, so passing that same id as the
        // destination is refused here as well.
        if (db.scalar(QStringLiteral("SELECT id FROM boats WHERE id = ? LIMIT 1"), {*destination}).isNull())
            throw StateError(QStringLiteral("Destination boat no longer exists."),
                             QStringLiteral("Το σκάφος προορισμού δεν υπάρχει πια."));
        changed = db.execute(QStringLiteral("UPDATE maintenance_tasks SET boat_id = ? WHERE boat_id = ?"),
                             {*destination, orphan});
    }
    tx.commit();
    return changed;
}

} // namespace pelorin
