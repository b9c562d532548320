/*
 * Runs a shared boat against the test server and checks the local projection it keeps. Records are
 * put on the server through the crew function, the boat is opened, and a refresh copies what the
 * account may read into local tables, with local ids in place of shared ones. Writes go out
 * through records() or saveBoat and are checked against the rights and revision last read, so a
 * change made on the server counts locally only after the next refresh. Tests that switch accounts
 * have to sign in the one that opened the boat before using it again.
 */
#include "app/account/current_user.h"
#include "app/boats/boat_records.h"
#include "app/core/errors.h"
#include "app/crew/crew_access_service.h"
#include "app/equipment_services/engine_meter_records.h"
#include "app/sharing/shared_boat_database.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "tests/app/sharing/every_boat_field.h"
#include "tests/app/sharing/shared_boat_fixture.h"
#include "tests/support/debug_capture.h"
#include "tests/support/qt_printers.h"
#include "tests/support/task_result.h"

#include <QCryptographicHash>
#include <functional>
#include <set>

using namespace pelorin;
using namespace pelorin::test;

namespace {

class SharedBoatDatabaseTest : public test::SharedBoatFixture { };

} // namespace

TEST_F(SharedBoatDatabaseTest, TheProjectionHoldsTheReadableRecordsUnderTheSharedBoatsOwnRow)
{
    const QString documentId = sharedIdOf(QStringLiteral("doc"));
    // sharedIdOf gives a record's id from its label alone, so a movement can name its item within
    // the same commit, and the expectations below need not read ids back.
    commit({sharedCreate("document_records", QStringLiteral("doc"),
                         sharedObject({{"document_key", "epirb"}, {"category_id", "safety"}})),
            sharedCreate("maintenance_tasks", QStringLiteral("task"), sharedTask("oil")),
            sharedCreate("inventory_items", QStringLiteral("item"),
                         sharedObject({{"name", "Impeller"}, {"category", "engine"}, {"quantity", 2}})),
            sharedCreate("inventory_movements", QStringLiteral("move"),
                         sharedMovement(sharedIdOf(QStringLiteral("item")), "fitted")),
            sharedCreate("inventory_items", QStringLiteral("gone"),
                         sharedObject({{"name", "Belt"}, {"category", "engine"}})),
            sharedCreate("inventory_movements", QStringLiteral("orphan"),
                         sharedMovement(sharedIdOf(QStringLiteral("gone")), "spare")),
            // The unit is listed before the power unit it names.
            sharedCreate("hydraulic_equipment", QStringLiteral("unit"), sharedHydraulic("gangway")),
            sharedCreate("hydraulic_equipment", QStringLiteral("power"), sharedHydraulic("power_unit")),
            sharedCreate("fuel_records", QStringLiteral("fuel"),
                         sharedObject({{"engine_key", "port"}, {"fuel_date", "2026-05-01"}, {"liters", 40.5}}))});
    // A second commit, because both changes state revision 1, which the records have once the
    // first commit has created them. It links the unit to its power unit and deletes the item that
    // the orphan movement still names.
    commit({sharedObject({{"table", "hydraulic_equipment"},
                          {"action", "update"},
                          {"recordId", sharedIdOf(QStringLiteral("unit"))},
                          {"revision", 1},
                          {"data",
                           [] {
        JsonValue data = sharedHydraulic("gangway");
        data.insert(QStringLiteral("power_unit_id"), sharedIdOf(QStringLiteral("power")));
        return data;
                           }()}}),
            sharedObject({{"table", "inventory_items"},
                          {"action", "delete"},
                          {"recordId", sharedIdOf(QStringLiteral("gone"))},
                          {"revision", 1}})});
    crew(QStringLiteral("putAttachment"),
         sharedObject({{"table", "document_records"},
                       {"recordId", documentId},
                       {"revision", 1},
                       {"name", "epirb.pdf"},
                       {"base64", "JVBERi0x"}}));

    // Opened after all the server changes, so the first load has to deal with the late link, the
    // deleted item and the attachment at once.
    openAsMember();
    Database& db = projection();
    // One row with id 1 stands for the shared boat, and the boat_id of the other tables points to
    // it. Its uuid is made of a prefix and the workspace id.
    const Rows boats = db.query(QStringLiteral("SELECT id, uuid, name FROM boats"));
    ASSERT_EQ(boats.size(), 1u);
    EXPECT_EQ(boats[0].value(QStringLiteral("id")).toInt(), 1);
    EXPECT_EQ(boats[0].value(QStringLiteral("uuid")).toText(), QStringLiteral("shared_") + workspaceId);
    EXPECT_EQ(boats[0].value(QStringLiteral("name")).toText(), QStringLiteral("Αύρα"));

    const Rows documents = db.query(
        QStringLiteral("SELECT id, boat_id, document_key, attachment_name FROM document_records"));
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0].value(QStringLiteral("boat_id")).toInt(), 1);
    // The row's id must equal what localId returns for the shared id, since that mapping is how a
    // caller gets from a server record to its row.
    EXPECT_EQ(documents[0].value(QStringLiteral("id")).toInt(),
              shared->localId(QStringLiteral("document_records"), documentId));
    EXPECT_EQ(documents[0].value(QStringLiteral("attachment_name")).toText(), QStringLiteral("epirb.pdf"));
    const Rows tasks = db.query(QStringLiteral("SELECT id, boat_id, task_key FROM maintenance_tasks"));
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].value(QStringLiteral("boat_id")).toInt(), 1);
    EXPECT_EQ(tasks[0].value(QStringLiteral("id")).toInt(),
              shared->localId(QStringLiteral("maintenance_tasks"), sharedIdOf(QStringLiteral("task"))));

    // References name local rows; one whose item is gone stays NULL and keeps the shared id.
    const qint64 item = shared->localId(QStringLiteral("inventory_items"), sharedIdOf(QStringLiteral("item")));
    const qint64 fitted = shared->localId(QStringLiteral("inventory_movements"), sharedIdOf(QStringLiteral("move")));
    const qint64 orphan = shared->localId(QStringLiteral("inventory_movements"), sharedIdOf(QStringLiteral("orphan")));
    const auto itemOf = [&](qint64 movement) {
        return db.scalar(QStringLiteral("SELECT item_id FROM inventory_movements WHERE id = ?"), {movement});
    };
    EXPECT_EQ(itemOf(fitted).toInt(), item);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT uuid FROM inventory_items WHERE id = ?"), {item}).toText(),
              sharedIdOf(QStringLiteral("item")));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT uuid FROM inventory_movements WHERE id = ?"), {fitted}).toText(),
              sharedIdOf(QStringLiteral("move")));
    EXPECT_TRUE(itemOf(orphan).isNull());
    EXPECT_EQ(shared->unresolvedReference(QStringLiteral("inventory_movements"), orphan, QStringLiteral("item_id")),
              sharedIdOf(QStringLiteral("gone")));
    EXPECT_FALSE(shared->unresolvedReference(QStringLiteral("inventory_movements"), fitted, QStringLiteral("item_id"))
                     .has_value());
    const qint64 unit = shared->localId(QStringLiteral("hydraulic_equipment"), sharedIdOf(QStringLiteral("unit")));
    const qint64 power = shared->localId(QStringLiteral("hydraulic_equipment"), sharedIdOf(QStringLiteral("power")));
    // The link needs the local id of power, although unit came first in the commit. A load that
    // resolved each reference from the rows seen so far would leave this one NULL.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT power_unit_id FROM hydraulic_equipment WHERE id = ?"), {unit}).toInt(),
              power);

    // A table the member may not read stays empty and unknown.
    EXPECT_EQ(count(QStringLiteral("fuel_records")), 0);
    // The server does hold a fuel record for port, so false means here that the member cannot see
    // it. For flares below, false means that there is no such record.
    EXPECT_FALSE(shared->exists(QStringLiteral("fuel_records"), QStringLiteral("engine_key"), JsonValue("port")));
    EXPECT_TRUE(shared->exists(QStringLiteral("document_records"), QStringLiteral("document_key"), JsonValue("epirb")));
    EXPECT_FALSE(
        shared->exists(QStringLiteral("document_records"), QStringLiteral("document_key"), JsonValue("flares")));

    // One granted right, one action missing from the same module, and one module that the member
    // may not read.
    const struct {
        const char* module;
        const char* action;
        bool granted;
    } rights[] = {{"maintenance", "update", true}, {"maintenance", "delete", false}, {"engine_fuel", "read", false}};
    for (const auto& right : rights)
        EXPECT_EQ(shared->can(QString::fromLatin1(right.module), QString::fromLatin1(right.action)), right.granted)
            << right.action;

    // Only the refresh writes the projection: a statement from anywhere else is refused and keeps nothing.
    const qint64 before = count(QStringLiteral("maintenance_tasks"));
    // The refusal has to come as an AppError that names the statement's verb. The failure entry
    // covers the path where nothing is thrown, and the count taken before shows that no row went
    // missing.
    try {
        projection().execute(QStringLiteral("DELETE FROM maintenance_tasks"));
        ADD_FAILURE() << "a write outside a change set went through";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Unsupported shared database operation: DELETE outside a change set"));
    }
    EXPECT_EQ(count(QStringLiteral("maintenance_tasks")), before);
}

TEST_F(SharedBoatDatabaseTest, LocalIdsStayWithTheirRecordsAndNeverReuseARowsId)
{
    commit({sharedCreate("maintenance_tasks", QStringLiteral("a"), sharedTask("a")),
            sharedCreate("maintenance_tasks", QStringLiteral("b"), sharedTask("b"))});
    openAsMember();
    const QString table = QStringLiteral("maintenance_tasks");
    const qint64 a = shared->localId(table, sharedIdOf(QStringLiteral("a")));
    const qint64 b = shared->localId(table, sharedIdOf(QStringLiteral("b")));
    // Which of the two gets 1 and which gets 2 is left open. Each keeps its number for the
    // comparisons at the end.
    EXPECT_EQ(std::set<qint64>({a, b}), std::set<qint64>({1, 2}));

    // a vanishes; the member's write makes two tasks and keeps the second, so the known ids
    // have a gap; then c is new and a returns.
    signIn(kSharedOwner);
    commit({sharedObject({{"table", "maintenance_tasks"},
                          {"action", "delete"},
                          {"recordId", sharedIdOf(QStringLiteral("a"))},
                          {"revision", 1}})});
    // Adds maintenance.create to the member's usual rights by putting it before the closing brace
    // of the map, because the write below creates a task as the member.
    setMemberRights(QString::fromUtf8(kSharedMemberRights)
                        .replace(QStringLiteral("}"), QStringLiteral(R"(,"maintenance.create":true})")));
    signIn(kSharedMember);
    ASSERT_EQ(sharedOutcome(shared->refresh()), QString());
    // Only b is left as a row, but the id once given to a stays taken.
    EXPECT_EQ(count(table), 1);
    const auto task = [](const char* key) {
        return Row{{QStringLiteral("boat_id"), qint64(1)},
                   {QStringLiteral("category"), QStringLiteral("engine")},
                   {QStringLiteral("task_key"), QString::fromLatin1(key)},
                   {QStringLiteral("name_el"), QStringLiteral("x")},
                   {QStringLiteral("name_en"), QStringLiteral("x")},
                   {QStringLiteral("role_el"), QStringLiteral("x")},
                   {QStringLiteral("role_en"), QStringLiteral("x")},
                   {QStringLiteral("created_at"), QStringLiteral("now")}};
    };
    // With 1 and 2 already given out, dropped gets 3 and kept gets 4 inside the write. The id
    // returned to the caller must still be right after the write has reached the server, although
    // 3 has no record behind it.
    const qint64 written = taskResult(shared->records().write(RecordsChanged{{table}, 1}, BackupPolicy::RequestBackup,
                                                              [&](Database& db) {
        const qint64 dropped = db.insert(table, task("dropped"));
        const qint64 kept = db.insert(table, task("kept"));
        db.execute(QStringLiteral("DELETE FROM maintenance_tasks WHERE id = ?"), {dropped});
        return kept;
    }));
    EXPECT_EQ(written, 4);
    // The write returns just the local id, so the shared id is looked up in the crew function's
    // own list by task_key. The mapping between the two can then be checked from the server's
    // side.
    QString writtenId;
    const JsonValue listed = crew(QStringLiteral("listRecords"), sharedObject({{"table", "maintenance_tasks"}}))
                                 .value(QStringLiteral("records"));
    for (const JsonValue& record : listed.items()) {
        if (record.value(QStringLiteral("data")).value(QStringLiteral("task_key")).toString() == QLatin1String("kept"))
            writtenId = record.value(QStringLiteral("id")).toString();
    }
    ASSERT_FALSE(writtenId.isEmpty());
    EXPECT_EQ(shared->localId(table, writtenId), written);

    signIn(kSharedOwner);
    commit({sharedCreate("maintenance_tasks", QStringLiteral("c"), sharedTask("c")),
            sharedCreate("maintenance_tasks", QStringLiteral("a"), sharedTask("a"))});
    signIn(kSharedMember);
    // The boat was opened by the member, who is signed in again.
    ASSERT_EQ(sharedOutcome(shared->refresh()), QString());
    EXPECT_EQ(shared->localId(table, sharedIdOf(QStringLiteral("a"))), a);
    EXPECT_EQ(shared->localId(table, sharedIdOf(QStringLiteral("b"))), b);
    EXPECT_EQ(shared->localId(table, writtenId), written);
    // c gets 5, one past the highest id given out, and not the 3 that dropped left unused. a has
    // its old id back, so a number someone still holds cannot come to mean another record.
    EXPECT_EQ(shared->localId(table, sharedIdOf(QStringLiteral("c"))), 5);
    const Rows rows = projection().query(QStringLiteral("SELECT id, task_key FROM maintenance_tasks ORDER BY id"));
    // Ordered by id the rows are 1, 2, 4 and 5, which puts kept at index 2 and c at index 3.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2].value(QStringLiteral("task_key")).toText(), QStringLiteral("kept"));
    EXPECT_EQ(rows[3].value(QStringLiteral("id")).toInt(), 5);
    EXPECT_EQ(rows[3].value(QStringLiteral("task_key")).toText(), QStringLiteral("c"));
}

TEST_F(SharedBoatDatabaseTest, AFailedRefreshEmptiesTheSharedTablesAndDropsEveryRight)
{
    commit({sharedCreate("maintenance_tasks", QStringLiteral("task"), sharedTask("oil")),
            sharedCreate("document_records", QStringLiteral("doc"),
                         sharedObject({{"document_key", "epirb"}, {"category_id", "safety"}}))});
    // Each case names the way the boat is opened, the fault set up just before the refresh, and
    // the error that the refresh must end with.
    const struct {
        const char* label;
        bool preview;
        std::function<void(SharedBoatDatabaseTest&)> fault;
        const char* expected;
    } cases[] = {
        {"rights changed between the two reads", false,
         [](SharedBoatDatabaseTest& test) {
             // The change is hooked in behind the next call of the crew function. It therefore
             // lands after the refresh's first read, and the second read answers with a different
             // permission map.
             test.server().service().faults().afterNext(test.crewFunction(), [&test] {
                 // A right more: every read still passes, only the map differs.
                 test.setMemberRights(QString::fromUtf8(kSharedMemberRights).replace(
                     QStringLiteral("}"), QStringLiteral(R"(,"maintenance.delete":true})")));
             });
         },
         "Bad state: Access changed. Refresh again."},
        {"a crew function without the preview echo", true,
         [](SharedBoatDatabaseTest& test) {
             // What the current function answers, without the echo an older one never gave.
             JsonValue answer = test.crew(QStringLiteral("getSharedBoat"), sharedObject({{"previewMemberId", test.memberUid}}));
             // The answer is a real one with a single key taken out, so nothing but the missing
             // echo can make the refresh fail.
             JsonValue boat = answer.value(QStringLiteral("boat"));
             boat.remove(QStringLiteral("previewMemberId"));
             answer.insert(QStringLiteral("boat"), boat);
             const QByteArray body = sharedObject({{"result", answer}}).serialize();
             // Sent with status 200, so the refusal has to come from checking the body and not
             // from a failed request.
             test.server().service().faults().answerNext(test.crewFunction(), 200, body.toStdString());
         },
         "Bad state: Crew preview requires the updated crewAccess function."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        // The first case leaves the member with one right more, so each round starts by restoring
        // the usual map.
        setMemberRights(QString::fromUtf8(kSharedMemberRights));
        signIn(row.preview ? kSharedOwner : kSharedMember);
        // With a member id as second argument the owner previews that member's view. With nullopt
        // the boat is opened for the signed-in account itself.
        shared = std::make_unique<SharedBoatDatabase>(workspaceId,
                                                      row.preview ? std::optional<QString>(memberUid) : std::nullopt);
        ASSERT_EQ(sharedOutcome(shared->open()), QString());
        addMeterReading();
        // The task, the document and the added meter reading make three rows. The count has to be
        // right before the fault, or the zero afterwards would prove nothing.
        ASSERT_EQ(sharedRowCount(), 3);
        ASSERT_TRUE(shared->can(QStringLiteral("maintenance"), QStringLiteral("read")));

        row.fault(*this);
        EXPECT_EQ(sharedOutcome(shared->refresh()), QString::fromUtf8(row.expected));
        EXPECT_EQ(sharedRowCount(), 0);
        // The boat's own row stays when the shared tables are emptied, so a read of boat 1 still
        // finds it.
        EXPECT_EQ(count(QStringLiteral("boats")), 1);
        EXPECT_FALSE(shared->can(QStringLiteral("maintenance"), QStringLiteral("read")));
        // The workspace record falls back to no ownership and an empty permission map, which
        // leaves can no right to find.
        EXPECT_EQ(shared->workspace().serialize(), QByteArray(R"({"owner":false,"permissions":{}})"));
        // Neither the table nor the column exists, and the answer after a failed refresh must
        // still be false instead of an SQL error.
        EXPECT_FALSE(shared->exists(QStringLiteral("x"), QStringLiteral("y"), JsonValue(1)));

        // The next refresh that meets no fault brings everything back.
        EXPECT_EQ(sharedOutcome(shared->refresh()), QString());
        EXPECT_EQ(count(QStringLiteral("maintenance_tasks")), 1);
        // Closed before it is destroyed, and before the next round opens the same workspace again.
        test::taskResult(shared->close());
        shared.reset();
    }
}

TEST_F(SharedBoatDatabaseTest, TheBoatRowTakesOnlyProfileKeysThatAreColumnsOfBoats)
{
    // The row goes straight into the server's table, past the crew function, so the profile can
    // hold keys of any form.
    server().service().store().withDatabase([&](Database& db) {
        // Column names cannot be bound as SQL parameters, so a key has to match a known column
        // before it may enter a statement. flag and port_of_registry do; hull_colour and the key
        // with SQL in it do not. uuid is a column too, but the projection sets that one itself and
        // the profile's value must lose.
        db.execute(QStringLiteral("INSERT INTO crew_profiles (workspace_id, profile, revision) VALUES (?, ?, 3)"),
                   {workspaceId,
                    QStringLiteral(R"({"flag":"GR","hull_colour":"blue","name\" = 'x'; DROP TABLE boats; --":1,)"
                                   R"("port_of_registry":"Πειραιάς","uuid":"taken"})")});
    });
    openAsMember();
    const Rows boats = projection().query(QStringLiteral("SELECT id, uuid, name, flag, port_of_registry FROM boats"));
    ASSERT_EQ(boats.size(), 1u);
    EXPECT_EQ(boats[0].value(QStringLiteral("uuid")).toText(), QStringLiteral("shared_") + workspaceId);
    EXPECT_EQ(boats[0].value(QStringLiteral("name")).toText(), QStringLiteral("Αύρα"));
    EXPECT_EQ(boats[0].value(QStringLiteral("flag")).toText(), QStringLiteral("GR"));
    EXPECT_EQ(boats[0].value(QStringLiteral("port_of_registry")).toText(), QStringLiteral("Πειραιάς"));
    EXPECT_EQ(shared->workspace().value(QStringLiteral("profileRevision")).toInt(), 3);
}

TEST_F(SharedBoatDatabaseTest, MeterHistoryStaysOnlyForMembersWhoMayReadEngines)
{
    crew(QStringLiteral("publishCharterMeters"),
         sharedObject({{"localBoatUuid", "local-boat-1"},
                       {"readings",
                        sharedList({sharedObject({{"engine_key", "port"},
                                                  {"hours", 130},
                                                  {"recorded_at", "2026-05-02T09:00:00.000"},
                                                  {"source", "checkin"}})})}}));
    // The two numbers are separate sources of one history. The last check expects their sum: 0 + 0
    // = 0 without engine_fuel.read and 1 + 1 = 2 with it.
    const struct {
        const char* rights;
        qint64 historyAfterRefresh;
        qsizetype charterMeters;
    } cases[] = {
        {R"({"maintenance.read":true})", 0, 0},
        {R"({"maintenance.read":true,"engine_fuel.read":true})", 1, 1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.rights);
        setMemberRights(QString::fromUtf8(row.rights));
        openAsMember();
        // Gives the refresh a local reading to decide on: it has to go when the member may not
        // read engines, and to survive the refresh when the member may.
        addMeterReading();
        ASSERT_EQ(sharedOutcome(shared->refresh()), QString());
        EXPECT_EQ(count(QStringLiteral("engine_meter_history")), row.historyAfterRefresh);
        EXPECT_EQ(qsizetype(shared->charterMeters().size()), row.charterMeters);
        const Rows history = test::taskResult(EngineMeterRecords::getEngineMeterHistory(shared->records(), 1));
        EXPECT_EQ(qsizetype(history.size()), row.historyAfterRefresh + row.charterMeters);
        test::taskResult(shared->close());
        shared.reset();
        signIn(kSharedOwner);
    }
}

TEST_F(SharedBoatDatabaseTest, OperationsRunInCallOrderAndAFailedOneDoesNotStopTheNext)
{
    openAsMember();
    // Read before the rights are cut, because the save needs a boat to send while the first
    // refresh is still running.
    Boat boat = test::taskResult(BoatRecords::getBoat(shared->records(), 1)).value();
    // The boat may still be edited as last read; only the first refresh learns otherwise, so a
    // save that ran before it ended would reach the crew function and get its refusal instead.
    setMemberRights(R"({"maintenance.read":true})");
    QStringList finished;
    // name and task are taken by value, so they live on in the coroutine's frame after the call
    // returns. The reference to finished belongs to the lambda object, so track must stay in scope
    // until the three coroutines have ended, which the wait for three entries ensures.
    const auto track = [&finished](QString name, auto task) -> QCoro::Task<> {
        try {
            co_await std::move(task);
            finished << name;
        } catch (const std::exception& error) {
            finished << name + QStringLiteral(": ") + errorText(error);
        }
    };
    // Holds the first refresh at its call to the crew function, so the save and the second refresh
    // are queued while it is unfinished. The five minutes are not waited out, since releaseHeld
    // lets the call go.
    server().service().faults().delayNext(crewFunction(), std::chrono::minutes(5));
    track(QStringLiteral("first refresh"), shared->refresh());
    track(QStringLiteral("save"), shared->saveBoat(boat.toMap()));
    track(QStringLiteral("second refresh"), shared->refresh());
    ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() == 1; }));
    // The save has been called by now and has neither passed nor failed, so it is waiting its
    // turn.
    EXPECT_TRUE(finished.isEmpty());
    server().service().faults().releaseHeld();
    ASSERT_TRUE(test::waitUntil([&] { return finished.size() == 3; }));
    // The save only starts once the first refresh has ended; the second runs after its failure.
    finished.sort();
    EXPECT_EQ(finished,
              QStringList({QStringLiteral("first refresh"),
                           QStringLiteral("save: Bad state: Δεν επιτρέπεται η επεξεργασία σκάφους."),
                           QStringLiteral("second refresh")}));
}

TEST_F(SharedBoatDatabaseTest, CloseWaitsForTheRunningOperationAndEndsTheBoat)
{
    openAsMember();
    Boat boat = test::taskResult(BoatRecords::getBoat(shared->records(), 1)).value();
    server().service().faults().delayNext(crewFunction(), std::chrono::minutes(5));
    // startTask keeps the outcome in an object with done and error, so the test can look at a task
    // that is still running without blocking on it.
    auto refreshing = test::startTask(shared->refresh());
    ASSERT_TRUE(test::waitUntil([&] { return server().service().faults().heldCount() == 1; }));
    auto closing = test::startTask(shared->close());
    // Done at once had it not waited: the refresh is held on the server.
    EXPECT_FALSE(closing->done);
    server().service().faults().releaseHeld();
    ASSERT_TRUE(test::waitUntil([&] { return closing->done; }));
    // The refresh was under way when close was called and has to end without an error: close waits
    // for it and does not cut it off.
    EXPECT_TRUE(refreshing->done);
    EXPECT_EQ(test::errorTextOf(refreshing->error), QString());
    EXPECT_EQ(test::errorTextOf(closing->error), QString());

    // The object still exists after close, and a late call gets this error as its result. Refresh
    // and save are both tried because each starts an operation of its own.
    EXPECT_EQ(sharedOutcome(shared->refresh()), QStringLiteral("Bad state: Shared boat closed."));
    EXPECT_EQ(sharedOutcome(shared->saveBoat(boat.toMap())), QStringLiteral("Bad state: Shared boat closed."));
}

TEST_F(SharedBoatDatabaseTest, AnotherAccountSignedInIsRefusedEverywhere)
{
    openAsMember();
    Boat boat = test::taskResult(BoatRecords::getBoat(shared->records(), 1)).value();
    signIn(kSharedStranger);
    // The same text is expected three times: for a refresh, for a save, and for a read of the
    // meter history, which changes nothing.
    const QString changed = QStringLiteral("Bad state: Ο λογαριασμός άλλαξε. Άνοιξε ξανά το σκάφος.");
    EXPECT_EQ(sharedOutcome(shared->refresh()), changed);
    EXPECT_EQ(sharedOutcome(BoatRecords::updateBoat(shared->records(), boat)), changed);
    EXPECT_EQ(sharedOutcome(EngineMeterRecords::getEngineMeterHistory(shared->records(), 1)), changed);
    // Back as the member who opened it, the boat works again.
    signIn(kSharedMember);
    EXPECT_EQ(sharedOutcome(shared->refresh()), QString());
}

TEST_F(SharedBoatDatabaseTest, SavingTheBoatSendsItsProfileWithTheRevisionLastRead)
{
    openAsMember();
    // 0 means that no profile has been stored yet. The first save is made against that revision
    // and brings it to 1.
    EXPECT_EQ(shared->workspace().value(QStringLiteral("profileRevision")).toInt(), 0);
    Boat boat = test::taskResult(BoatRecords::getBoat(shared->records(), 1)).value();
    Row edited = boat.toMap();
    edited.set(QStringLiteral("name"), SqlValue(QStringLiteral("Αύρα ΙΙ")));
    edited.set(QStringLiteral("flag"), SqlValue(QStringLiteral("GR")));
    ASSERT_EQ(test::taskResult(BoatRecords::updateBoat(shared->records(), Boat::fromMap(edited))), 1);

    const auto boatRow = [&] {
        return projection().query(QStringLiteral("SELECT name, flag FROM boats WHERE id = 1")).at(0);
    };
    EXPECT_EQ(boatRow().value(QStringLiteral("name")).toText(), QStringLiteral("Αύρα ΙΙ"));
    EXPECT_EQ(boatRow().value(QStringLiteral("flag")).toText(), QStringLiteral("GR"));
    // Asked of the crew function directly, so this shows what the server stored and not what the
    // projection was given. The name sits beside the profile, while flag is inside it.
    const JsonValue saved = crew(QStringLiteral("getSharedBoat"), JsonValue::object()).value(QStringLiteral("boat"));
    EXPECT_EQ(saved.value(QStringLiteral("name")).toString(), QStringLiteral("Αύρα ΙΙ"));
    EXPECT_EQ(saved.value(QStringLiteral("profile")).value(QStringLiteral("flag")).toString(), QStringLiteral("GR"));
    EXPECT_EQ(saved.value(QStringLiteral("profileRevision")).toInt(), 1);
    EXPECT_EQ(shared->workspace().value(QStringLiteral("profileRevision")).toInt(), 1);

    // The owner changes the profile meanwhile: the member's save is refused and nothing moves.
    signIn(kSharedOwner);
    // Publishing moves the server past revision 1, which is what the member last read, so the
    // member's next save is out of date.
    crew(QStringLiteral("publishProfile"), sharedObject({{"profile", sharedObject({{"flag", "MT"}})}}));
    signIn(kSharedMember);
    const QByteArray recordBefore = shared->workspace().serialize();
    edited.set(QStringLiteral("name"), SqlValue(QStringLiteral("Αύρα ΙΙΙ")));
    EXPECT_EQ(sharedOutcome(BoatRecords::updateBoat(shared->records(), Boat::fromMap(edited))),
              QStringLiteral("Bad state: This record changed. Refresh the shared boat."));
    EXPECT_EQ(boatRow().value(QStringLiteral("name")).toText(), QStringLiteral("Αύρα ΙΙ"));
    // The record still has the old revision. Had the refused save taken over the newer one, a
    // second try would pass and overwrite the owner's change unseen.
    EXPECT_EQ(shared->workspace().serialize(), recordBefore);

    // Without the right to edit the boat nothing is sent.
    setMemberRights(R"({"maintenance.read":true})");
    ASSERT_EQ(sharedOutcome(shared->refresh()), QString());
    EXPECT_EQ(sharedOutcome(BoatRecords::updateBoat(shared->records(), Boat::fromMap(edited))),
              QStringLiteral("Bad state: Δεν επιτρέπεται η επεξεργασία σκάφους."));
    // MT came with the refresh from the owner's profile. edited still says GR, so a refused save
    // that had touched the row would show.
    EXPECT_EQ(boatRow().value(QStringLiteral("flag")).toText(), QStringLiteral("MT"));
}

// What the member types into every field of the boat's form reaches the crew function whole,
// and the owner and the member find each value in the boat after a refresh; a save the crew
// function refuses fails and changes nothing.
TEST_F(SharedBoatDatabaseTest, SavingTheBoatKeepsEveryFieldOfItsForm)
{
    openAsMember();
    const Boat stored = test::taskResult(BoatRecords::getBoat(shared->records(), 1)).value();
    BoatFields fields = test::withEveryBoatField(stored.fields());
    fields.name = QStringLiteral("Αύρα ΙΙ");
    // Unlike the helper's 12.0, 14.35 has no exact binary form, so the comparison also covers a
    // fractional number on its way through JSON and back.
    fields.lengthOverallMeters = 14.35;
    const Boat edited(fields);
    ASSERT_EQ(test::taskResult(BoatRecords::updateBoat(shared->records(), edited)), 1);

    // Every column but those each copy keeps for itself.
    const auto particulars = [](const Boat& boat) {
        // Reduces a boat to one JSON text, so a single comparison covers all the columns that
        // travel and a mismatch prints both sides in full.
        Row row = boat.toMap();
        Row kept;
        for (const auto& [column, value] : row) {
            if (column != QLatin1String("id") && column != QLatin1String("uuid")
                && column != QLatin1String("created_at") && column != QLatin1String("updated_at"))
                kept.set(column, value);
        }
        // 33 is the 32 fields that withEveryBoatField sets plus the name. A column added to the
        // boat's map fails here, which is the sign that the helper needs a value for it too.
        EXPECT_EQ(kept.size(), 33);
        return QString::fromUtf8(JsonValue::fromRow(kept).serialize());
    };
    const QString expected = particulars(edited);
    const auto boatOf = [](SharedBoatDatabase& boat) {
        return test::taskResult(BoatRecords::getBoat(boat.records(), 1)).value();
    };
    // Read before any refresh, the row shows what the save itself left in the projection. The next
    // check reads it again after the server's copy has been fetched.
    EXPECT_EQ(particulars(boatOf(*shared)), expected) << "the projection's row holds the save";

    ASSERT_EQ(sharedOutcome(shared->refresh()), QString());
    EXPECT_EQ(particulars(boatOf(*shared)), expected) << "the member's refresh";
    signIn(kSharedOwner);
    SharedBoatDatabase owned(workspaceId);
    ASSERT_EQ(sharedOutcome(owned.open()), QString());
    EXPECT_EQ(particulars(boatOf(owned)), expected) << "the owner's view of the shared boat";
    taskResult(owned.close());
    // shared belongs to the member who opened it. With the owner still signed in, the save below
    // would fail for the changed account and not for the long address.
    signIn(kSharedMember);

    BoatFields tooLong = edited.fields();
    // The tonnage changes together with the refused address, so a save that kept part of the form
    // would show in the comparison below.
    tooLong.ownerAddress = QString(1001, QLatin1Char('a'));
    tooLong.grossTonnage = 30.0;
    EXPECT_EQ(sharedOutcome(BoatRecords::updateBoat(shared->records(), Boat(tooLong))),
              QStringLiteral("Bad state: profile.owner_address is too long."));
    EXPECT_EQ(particulars(boatOf(*shared)), expected);
    // Still the revision of the one accepted save.
    EXPECT_EQ(shared->workspace().value(QStringLiteral("profileRevision")).toInt(), 1);
}

// A profile kept before every column travelled may hold null for a column that takes none: the
// boat still opens, with the column's default.
TEST_F(SharedBoatDatabaseTest, AnOlderProfileWithNullsStillOpens)
{
    // Two columns are null and one is not. Flag must still arrive, so a null may cost its own
    // column the value but not the rest of the profile.
    crew(QStringLiteral("publishProfile"),
         sharedObject({{"profile", sharedObject({{"hin", JsonValue()}, {"flag", "GR"}, {"mmsi", JsonValue()}})}}));
    openAsMember();
    const Boat boat = test::taskResult(BoatRecords::getBoat(shared->records(), 1)).value();
    EXPECT_EQ(boat.hin(), QString());
    EXPECT_EQ(boat.mmsi(), QString());
    EXPECT_EQ(boat.flag(), std::optional<QString>(QStringLiteral("GR")));
}

TEST_F(SharedBoatDatabaseTest, AMalformedPermissionMapGrantsNothingAndSaysWhy)
{
    openAsMember();
    // A real answer serves as the base, changed in two places: the permissions become a list where
    // a map is expected, and the tables are emptied so that no records take part.
    JsonValue answer = crew(QStringLiteral("getSharedBoat"), JsonValue::object());
    JsonValue boat = answer.value(QStringLiteral("boat"));
    boat.insert(QStringLiteral("permissions"), sharedList({JsonValue("maintenance.read")}));
    answer.insert(QStringLiteral("boat"), boat);
    answer.insert(QStringLiteral("tables"), JsonValue::array());
    const std::string body = sharedObject({{"result", answer}}).serialize().toStdString();
    // Queued twice because a refresh reads the boat two times and compares the rights. Equal
    // bodies keep that comparison from failing first.
    server().service().faults().answerNext(crewFunction(), 200, body);
    server().service().faults().answerNext(crewFunction(), 200, body);
    ASSERT_EQ(sharedOutcome(shared->refresh()), QString());
    // Capturing starts after the refresh, which ends without an error despite the list, so the one
    // line counted below comes from can. It names the module and action that were asked for.
    test::DebugCapture debug;
    EXPECT_FALSE(shared->can(QStringLiteral("maintenance"), QStringLiteral("read")));
    ASSERT_EQ(debug.lines().size(), 1);
    EXPECT_TRUE(debug.lines().at(0).startsWith(QStringLiteral("Permission check failed (maintenance.read): ")))
        << debug.lines().at(0).toStdString();
}
