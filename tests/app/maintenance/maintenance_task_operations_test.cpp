/*
 * Checks the maintenance task records against a database with no screen involved: default tasks,
 * stored roles, outing checks, due dates, completions, custom tasks and orphans. A test starts
 * from one motor boat, writes raw rows for the state it needs, runs a coroutine to its end through
 * taskResult() and reads the tables back. Listing the tasks is not a plain read: for an account's
 * own boat it first adds missing defaults and repairs old roles, so the first tasksWithStatus()
 * also seeds the boat. The clock stands at 16 December 2026, 12:00, unless a test moves it, while
 * the solo outing state lives in the preferences and not in a table.
 */
#include "app/core/errors.h"
#include "app/core/preferences.h"
#include "app/maintenance/maintenance_task_records.h"
#include "app/store/database.h"
#include "tests/app/maintenance/maintenance_test.h"
#include "tests/support/debug_capture.h"
#include "tests/support/task_result.h"

#include <functional>

#include <gtest/gtest.h>

using namespace pelorin;
using test::taskResult;

namespace {

// Checks that are listed only while the boat is out. The generator check additionally needs a
// generator in boat_config. Comparisons sort a copy first, since this order is not alphabetical.
const QStringList taskOutingChecks = {"daily_engine_oil_check", "daily_generator_oil", "daily_weather_check",
                                      "daily_vhf_check",        "daily_compass_nav",   "daily_bilge_pumps",
                                      "weekly_charts_update"};

class MaintenanceTaskOperationsTest : public test::MaintenanceTest {
protected:
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        // The vessel type decides which defaults apply, and the uuid becomes part of the
        // preference key of the outing state. No tasks exist yet at this point.
        boat = addBoat("Ναυσικά", "Motor Boat", "b-uuid");
    }

    Rows tasksWithStatus() { return taskResult(MaintenanceTaskRecords::getTasksWithStatus(service(), boat)); }

    QStringList listedOutingChecks()
    {
        QStringList keys;
        for (const Row& task : tasksWithStatus()) {
            const QString key = task.value("task_key").toText();
            if (taskOutingChecks.contains(key))
                keys << key;
        }
        // Sorted so that the comparison depends on which checks are listed and not on the order of
        // the task list.
        keys.sort();
        return keys;
    }

    // An unknown key gives an empty row, whose values read as null. A test that expects null
    // should therefore also show that the row was found, as
    // EachTaskShowsTheLatestCompletionOfItsKeyOnThisBoat does with contains("status").
    Row taskRow(const Rows& tasks, const QString& key)
    {
        for (const Row& task : tasks)
            if (task.value("task_key").toText() == key)
                return task;
        return {};
    }

    // The usage decides whether a booking puts the boat out: "charter" does while it is running,
    // "owner" does not.
    void addCharter(const char* uuid, const char* usage, const char* start, const char* end)
    {
        db().execute("INSERT INTO boat_charters (uuid, boat_id, booking_date, start_date, end_date, usage_type, "
                     "customer_name, created_at, updated_at) VALUES (?, ?, '2026-11-01', ?, ?, ?, 'x', 't', 't')",
                     {uuid, boat, start, end, usage});
    }

    qint64 boat = 0;
};

// Qt takes a plain function as its message handler, and that cannot capture anything, so the
// test's watcher is reached through this pointer.
std::function<void(const QString&)>* taskLineWatcher = nullptr;

// While installed, this replaces the previous handler: lines go to the watcher alone, and are
// dropped when there is none.
void forwardTaskLine(QtMsgType, const QMessageLogContext&, const QString& line)
{
    if (taskLineWatcher)
        (*taskLineWatcher)(line);
}

} // namespace

TEST_F(MaintenanceTaskOperationsTest, DefaultsAreSeededOnceAndEditsSurvive)
{
    // The capture has to exist before the first listing, because the lines checked below are
    // written while the boat is being seeded.
    test::DebugCapture debug;
    const Rows tasks = tasksWithStatus();
    // 95 of the 107 known defaults suit a motor boat, so 95 rows are stored; the log line below
    // gives the same two numbers.
    EXPECT_EQ(table("maintenance_tasks").size(), 95u);
    EXPECT_TRUE(debug.contains(QStringLiteral("🚤 Σκάφος #%1 τύπος: \"Motor Boat\"").arg(boat)));
    EXPECT_TRUE(debug.contains(QStringLiteral("📋 95/107 tasks εφαρμόζονται")));
    const Row oil = taskRow(tasks, "monthly_raw_water_strainer");
    // A task without a completion has the status "never" and no due date to count from.
    EXPECT_EQ(oil.value("status").toText(), QStringLiteral("never"));
    EXPECT_TRUE(oil.value("next_due").isNull());
    EXPECT_EQ(oil.value("role_en").toText(), QStringLiteral("Chief Engineer"));
    EXPECT_EQ(oil.value("created_at").toText(), QStringLiteral("2026-12-16T12:00:00.000"));

    taskResult(MaintenanceTaskRecords::updateCrewMaintenanceTask(
        service(), boat, "weekly", "Νέα περιγραφή", "Νέο όνομα", "Ναύτης", "Deckhand", "monthly_raw_water_strainer"));
    // Seeding again must neither add a second copy nor restore the default text. The edited row
    // keeps its key, so the count stays at 95 and the edits survive.
    taskResult(MaintenanceTaskRecords::ensureDefaultMaintenanceTasks(service(), boat));
    EXPECT_EQ(table("maintenance_tasks").size(), 95u);
    const Row edited = taskRow(taskResult(MaintenanceTaskRecords::getMaintenanceTasks(service(), boat)),
                               "monthly_raw_water_strainer");
    EXPECT_EQ(edited.value("name_en").toText(), QStringLiteral("Νέο όνομα"));
    EXPECT_EQ(edited.value("category").toText(), QStringLiteral("weekly"));

    try {
        taskResult(MaintenanceTaskRecords::updateCrewMaintenanceTask(service(), boat, "daily", "", "x", "", "",
                                                                     "no_such_task"));
        // FAIL() returns from the test and throws nothing, so the catch below sees only what the
        // call itself raised.
        FAIL() << "an unknown task was updated";
    } catch (const StateError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Bad state: Task not found."));
    }
}

TEST_F(MaintenanceTaskOperationsTest, ALoadOfABoatWithItsDefaultsWritesNothing)
{
    // The first listing does the seeding, which leaves the next one with nothing to write.
    const size_t listed = tasksWithStatus().size();
    // Any attempt to write a task, even one a conflict would then ignore, fails the load.
    db().executeScript("CREATE TEMP TRIGGER refuse_task_insert BEFORE INSERT ON main.maintenance_tasks "
                       "BEGIN SELECT RAISE(ABORT, 'written'); END;"
                       "CREATE TEMP TRIGGER refuse_task_update BEFORE UPDATE ON main.maintenance_tasks "
                       "BEGIN SELECT RAISE(ABORT, 'written'); END;");
    // An insert or update now would hit a trigger, and the aborted statement would fail the load.
    EXPECT_EQ(tasksWithStatus().size(), listed);

    // What is really missing or stale is still put right.
    db().executeScript("DROP TRIGGER refuse_task_insert; DROP TRIGGER refuse_task_update;");
    db().execute("DELETE FROM maintenance_tasks WHERE task_key = 'monthly_raw_water_strainer'");
    // Chosen after the delete above, so the stale row cannot be the one that was just removed. The
    // next listing thus has two separate things to mend: a missing task and an outdated role.
    const QString stale
        = db().scalar("SELECT task_key FROM maintenance_tasks WHERE role_el = 'Αρχιμηχανικός' LIMIT 1").toText();
    db().execute("UPDATE maintenance_tasks SET role_el = 'Μηχανικός' WHERE task_key = ?", {stale});
    EXPECT_EQ(tasksWithStatus().size(), listed);
    EXPECT_EQ(table("maintenance_tasks").size(), 95u);
    EXPECT_EQ(db().scalar("SELECT role_el FROM maintenance_tasks WHERE task_key = ?", {stale}).toText(),
              QStringLiteral("Αρχιμηχανικός"));
}

TEST_F(MaintenanceTaskOperationsTest, StoredRolesAreBroughtUpToTheCrewTitles)
{
    const char* insert
        = "INSERT INTO maintenance_tasks (boat_id, category, task_key, name_el, name_en, role_el, role_en, "
          "created_at) VALUES (?, 'weekly', ?, 'n', 'n', ?, ?, 't')";
    // Four cases of stored role: an outdated title, free text that matches no title, a short code
    // in place of a title, and a Greek text that is already right beside a shorter English one.
    db().execute(insert, {boat, "custom_1", "Μηχανικός", "Engineer"});
    db().execute(insert, {boat, "custom_2", "Υπεύθυνος λέμβου", "Boat keeper"});
    db().execute(insert, {boat, "custom_3", "bosun", "bosun"});
    db().execute(insert, {boat, "custom_4", "Άλλο / Προσαρμοσμένη ειδικότητα", "Other"});
    auto roles = [&](const char* key) {
        const Row row = db().query("SELECT role_el, role_en FROM maintenance_tasks WHERE task_key = ?", {key}).front();
        return row.value("role_el").toText() + " / " + row.value("role_en").toText();
    };

    // The boat's line is written once the roles are repaired.
    QString roleAtBoatLine;
    // Reads the role back at the very moment the boat's line is logged. That is the only way to
    // see the order of the steps, as the final state would look the same either way.
    std::function<void(const QString&)> watch = [&](const QString& line) {
        if (line.startsWith(QStringLiteral("🚤")))
            roleAtBoatLine = roles("custom_1");
    };
    // The watcher is set before the handler is installed and cleared after it is removed. It
    // points to a local, so it must not stay set once the test ends.
    taskLineWatcher = &watch;
    const QtMessageHandler previous = qInstallMessageHandler(forwardTaskLine);
    taskResult(MaintenanceTaskRecords::ensureDefaultMaintenanceTasks(service(), boat));
    qInstallMessageHandler(previous);
    taskLineWatcher = nullptr;
    EXPECT_EQ(roleAtBoatLine, QStringLiteral("Αρχιμηχανικός / Chief Engineer"));

    EXPECT_EQ(roles("custom_1"), QStringLiteral("Αρχιμηχανικός / Chief Engineer"));
    // Text that matches no known title is the user's own wording and is kept as it is in both
    // languages.
    EXPECT_EQ(roles("custom_2"), QStringLiteral("Υπεύθυνος λέμβου / Boat keeper"));
    // The code is replaced in both columns, each with the title in its own language.
    EXPECT_EQ(roles("custom_3"), QStringLiteral("Λοστρόμος / Bosun"));
    // Only the Greek text decides: it already is the title, so the row stays as it is.
    EXPECT_EQ(roles("custom_4"), QStringLiteral("Άλλο / Προσαρμοσμένη ειδικότητα / Other"));
}

TEST_F(MaintenanceTaskOperationsTest, ABoatThatIsGoneGetsNoDefaultTasks)
{
    // A dashboard still open on a boat that a reset deleted reloads it: tasks seeded for it
    // would be orphans that block every backup.
    taskResult(MaintenanceTaskRecords::ensureDefaultMaintenanceTasks(service(), boat + 1));
    // The table is empty altogether, so adding the existing boat in SetUp() did not seed it
    // either; tasks appear only once they are asked for.
    EXPECT_TRUE(table("maintenance_tasks").empty());
}

TEST_F(MaintenanceTaskOperationsTest, OutingChecksAreListedOnlyWhileTheBoatIsOut)
{
    EXPECT_TRUE(listedOutingChecks().isEmpty());
    // State 1 is solo mode without an outing and lists no checks; state 2 below is an outing under
    // way.
    taskResult(MaintenanceTaskRecords::setSoloOuting(service(), boat, 1));
    EXPECT_TRUE(listedOutingChecks().isEmpty());
    // This booking covers the pinned day, so its dates would qualify. It is left out for being the
    // owner's own use.
    addCharter("own-use", "owner", "2026-12-15", "2026-12-17");
    EXPECT_TRUE(listedOutingChecks().isEmpty());

    taskResult(MaintenanceTaskRecords::setSoloOuting(service(), boat, 2));
    // The key ends in the boat's uuid from SetUp(), so the state follows the uuid and not the row
    // id.
    EXPECT_EQ(Preferences::instance().getInt("solo_outing_uid7_b-uuid"), std::optional<qint64>(2));
    // No boat_config row exists yet, so the boat counts as having no generator and that check is
    // left out, which leaves six of the seven.
    QStringList withoutGenerator = taskOutingChecks;
    withoutGenerator.removeAll("daily_generator_oil");
    withoutGenerator.sort();
    EXPECT_EQ(listedOutingChecks(), withoutGenerator);

    db().execute("INSERT INTO boat_config (boat_id, generator_count, updated_at) VALUES (?, 1, 't')", {boat});
    QStringList all = taskOutingChecks;
    all.sort();
    EXPECT_EQ(listedOutingChecks(), all);

    // A charter running today makes the boat out just as well.
    taskResult(MaintenanceTaskRecords::setSoloOuting(service(), boat, 0));
    // With the outing over the list is empty again, so whatever appears next is due to the charter
    // alone.
    EXPECT_TRUE(listedOutingChecks().isEmpty());
    // It begins at 09:00 on the pinned day, three hours before the clock's noon, so it is already
    // running.
    addCharter("charter", "charter", "2026-12-16T09:00:00", "2026-12-20");
    EXPECT_EQ(listedOutingChecks(), all);
}

TEST_F(MaintenanceTaskOperationsTest, DailyOutingChecksAreDueEveryLocalMidnight)
{
    taskResult(MaintenanceTaskRecords::setSoloOuting(service(), boat, 2));
    db().execute("INSERT INTO maintenance_log (boat_id, task_key, completed_at) VALUES (?, ?, ?)",
                 {boat, "daily_vhf_check", "2026-12-15T23:59:00.000"});
    // Only 31 minutes have passed since the completion at 23:59, but midnight lies between.
    // Counting a full day would put the next check at 23:59 on 16 December; the outing rule makes
    // it due at 00:00 that day.
    time().setNow(QDateTime(QDate(2026, 12, 16), QTime(0, 30)));
    Row vhf = taskRow(tasksWithStatus(), "daily_vhf_check");
    EXPECT_EQ(vhf.value("status").toText(), QStringLiteral("soon"));
    EXPECT_EQ(vhf.value("days_left"), SqlValue(0));
    EXPECT_EQ(vhf.value("next_due").toText(), QStringLiteral("2026-12-16T00:00:00.000"));
    EXPECT_EQ(vhf.value("last_completed_at").toText(), QStringLiteral("2026-12-15T23:59:00.000"));

    // Done at 00:30 on 16 December, the check holds until the next local midnight, the start of 17
    // December.
    taskResult(MaintenanceTaskRecords::logMaintenanceTask(service(), boat, "daily_vhf_check"));
    vhf = taskRow(tasksWithStatus(), "daily_vhf_check");
    EXPECT_EQ(vhf.value("status").toText(), QStringLiteral("ok"));
    EXPECT_EQ(vhf.value("next_due").toText(), QStringLiteral("2026-12-17T00:00:00.000"));

    // Only the newest completion goes; the seeded one from the evening before becomes the last one
    // again.
    taskResult(MaintenanceTaskRecords::deleteLastCompletion(service(), boat, "daily_vhf_check"));
    EXPECT_EQ(taskResult(MaintenanceTaskRecords::getLastCompletion(service(), boat, "daily_vhf_check"))
                  ->value("completed_at")
                  .toText(),
              QStringLiteral("2026-12-15T23:59:00.000"));
}

TEST_F(MaintenanceTaskOperationsTest, EachTaskShowsTheLatestCompletionOfItsKeyOnThisBoat)
{
    const qint64 other = addBoat("Αλκυών", "Motor Boat", "o-uuid");
    const char* insert = "INSERT INTO maintenance_log (boat_id, task_key, completed_at) VALUES (?, ?, ?)";
    // The latest date is neither the first nor the last inserted, so picking by row order would
    // give a wrong answer.
    db().execute(insert, {boat, "weekly_anchor_chain", "2026-11-20T08:00:00.000"});
    db().execute(insert, {boat, "weekly_anchor_chain", "2026-12-01T08:00:00.000"});
    db().execute(insert, {boat, "weekly_anchor_chain", "2026-10-02T08:00:00.000"});
    db().execute(insert, {boat, "weekly_belts_hoses", "2026-09-01T08:00:00.000"});
    // Newer than anything on the first boat: if completions were matched by key alone, this date
    // would show up there.
    db().execute(insert, {other, "weekly_anchor_chain", "2026-12-10T08:00:00.000"});
    db().execute(insert, {other, "monthly_coolers", "2026-12-10T08:00:00.000"});

    const Rows tasks = tasksWithStatus();
    EXPECT_EQ(taskRow(tasks, "weekly_anchor_chain").value("last_completed_at").toText(),
              QStringLiteral("2026-12-01T08:00:00.000"));
    EXPECT_EQ(taskRow(tasks, "weekly_belts_hoses").value("last_completed_at").toText(),
              QStringLiteral("2026-09-01T08:00:00.000"));
    // Proves that the row was found before the null below is trusted; a missing row would read as
    // null too.
    EXPECT_TRUE(taskRow(tasks, "monthly_coolers").contains("status"));
    EXPECT_TRUE(taskRow(tasks, "monthly_coolers").value("last_completed_at").isNull());
}

TEST_F(MaintenanceTaskOperationsTest, CustomTasksComeAndGoWithTheirCompletions)
{
    const qint64 id = taskResult(
        MaintenanceTaskRecords::addCustomMaintenanceTask(service(), boat, "quarterly", "Λάδι", "Έλεγχος", "Ναύτης"));
    // The key is built from the current time in milliseconds, so the clock must not move between
    // adding the task and this line.
    const QString key = QStringLiteral("custom_%1").arg(time().now().toMSecsSinceEpoch());
    EXPECT_EQ(db().scalar("SELECT task_key FROM maintenance_tasks WHERE id = ?", {id}).toText(), key);
    taskResult(MaintenanceTaskRecords::logMaintenanceTask(service(), boat, key));
    // The completion was logged on the day of adding, so 29 of the 30 days are used up and one is
    // left.
    time().advance(std::chrono::hours(24 * 29));
    const Row task = taskRow(tasksWithStatus(), key);
    EXPECT_EQ(task.value("days_left"), SqlValue(1)); // any other category is due after 30 days
    EXPECT_EQ(task.value("status").toText(), QStringLiteral("soon"));

    taskResult(MaintenanceTaskRecords::deleteCustomMaintenanceTask(service(), boat, key));
    EXPECT_TRUE(db().query("SELECT id FROM maintenance_tasks WHERE task_key = ?", {key}).empty());
    // The log entries go along with the task; otherwise completions would remain for a key that no
    // longer has one.
    EXPECT_TRUE(db().query("SELECT id FROM maintenance_log WHERE task_key = ?", {key}).empty());
}

TEST_F(MaintenanceTaskOperationsTest, OrphanTasksAreMovedOrDeleted)
{
    try {
        // Neither boat 7 nor any orphan exists, yet the error is about the equal ids, so they are
        // compared before anything is looked up.
        taskResult(MaintenanceTaskRecords::resolveOrphanMaintenanceTasks(service(), 7, 7));
        FAIL();
    } catch (const ArgumentError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Destination must differ from orphan boat."));
    }
    // No destination means the orphans are to be deleted. Having none is not an error, and the
    // result is the number of tasks dealt with, here 0.
    EXPECT_EQ(taskResult(MaintenanceTaskRecords::resolveOrphanMaintenanceTasks(service(), std::nullopt, 42)), 0);

    const char* insert
        = "INSERT INTO maintenance_tasks (boat_id, category, task_key, name_el, name_en, role_el, role_en, "
          "created_at) VALUES (42, 'weekly', ?, 'n', 'n', 'r', 'r', 't')";
    db().execute(insert, {"custom_1"});
    db().execute(insert, {"custom_2"});
    try {
        taskResult(MaintenanceTaskRecords::resolveOrphanMaintenanceTasks(service(), boat, boat));
        FAIL();
    } catch (const ArgumentError&) {
    }
    try {
        // Boat 99 does not exist, so moving there would only make the tasks orphans of another id.
        taskResult(MaintenanceTaskRecords::resolveOrphanMaintenanceTasks(service(), 99, 42));
        FAIL();
    } catch (const StateError& error) {
        // message() is the bare text, whereas text() on the same type puts "Bad state: " in front,
        // as the first test here shows.
        EXPECT_EQ(error.message(), QStringLiteral("Destination boat no longer exists."));
    }
    try {
        // The source has to be a boat that is gone. This check keeps the repair from deleting the
        // tasks of a boat that still exists.
        taskResult(MaintenanceTaskRecords::resolveOrphanMaintenanceTasks(service(), std::nullopt, boat));
        FAIL();
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Source boat exists; repair cancelled."));
    }
    // Both rows are still on 42, so the refused calls above changed nothing, and now both are
    // moved.
    EXPECT_EQ(taskResult(MaintenanceTaskRecords::resolveOrphanMaintenanceTasks(service(), boat, 42)), 2);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM maintenance_tasks WHERE boat_id = ?", {boat}).toInt(), 2);

    db().execute(insert, {"custom_3"});
    EXPECT_EQ(taskResult(MaintenanceTaskRecords::resolveOrphanMaintenanceTasks(service(), std::nullopt, 42)), 1);
}

TEST_F(MaintenanceTaskOperationsTest, ASharedBoatListsEveryTaskByTheOrdinaryRule)
{
    test::FakeSharedBoat shared;
    Database& projection = shared.projection();
    // The boat has a uuid, so the refusal to save at the end cannot come from a missing one.
    projection.execute("INSERT INTO boats (id, uuid, name, created_at, updated_at) VALUES (1, 'u', 'a', 't', 't')");
    projection.execute(
        "INSERT INTO maintenance_tasks (boat_id, category, task_key, name_el, name_en, role_el, role_en, "
        "created_at) VALUES (1, 'daily', 'daily_vhf_check', 'n', 'n', 'r', 'r', 't')");
    projection.execute("INSERT INTO maintenance_log (boat_id, task_key, completed_at) "
                       "VALUES (1, 'daily_vhf_check', '2026-12-15T23:59:00.000')");
    AccountDatabase& boatService = shared.service();

    const Rows tasks = taskResult(MaintenanceTaskRecords::getTasksWithStatus(boatService, 1));
    ASSERT_EQ(tasks.size(), 1u); // no defaults inserted, the outing check listed
    // The ordinary daily rule adds one day and keeps the time: 15 December 23:59 becomes 16
    // December 23:59. On an account's own boat the same check would be due at midnight.
    EXPECT_EQ(tasks[0].value("next_due").toText(), QStringLiteral("2026-12-16T23:59:00.000"));
    EXPECT_EQ(tasks[0].value("status").toText(), QStringLiteral("soon"));
    // A shared boat reads as state 0, and an attempt to store another is refused with an error
    // instead of being ignored.
    EXPECT_EQ(taskResult(MaintenanceTaskRecords::getSoloOuting(boatService, 1)), 0);
    try {
        taskResult(MaintenanceTaskRecords::setSoloOuting(boatService, 1, 2));
        FAIL();
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Could not save outing state."));
    }
}
