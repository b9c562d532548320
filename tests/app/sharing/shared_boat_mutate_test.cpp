/*
 * Sends writes through the member's SharedBoatDatabase and compares three things: the change sets
 * handed to commitRecords, the records the crew function holds, and the rows of the local
 * projection. The fixture puts a hook around the crew calls that records each set, can spoil one
 * answer and hides one item from the listings. Most tests walk a table of cases over one shared
 * boat, so a successful case leaves its records for the next, and a refresh brings the projection
 * back in line between them. The order of the rows therefore matters to the counts they expect.
 */
#include "app/inventory/inventory_records.h"
#include "app/maintenance/maintenance_task_records.h"
#include "app/sharing/shared_boat_schema.h"
#include "tests/app/sharing/shared_boat_fixture.h"
#include "tests/support/qt_printers.h"

#include <functional>

using namespace pelorin;
using namespace pelorin::test;

namespace {

// There is no delete right for either section. The refused removals below depend on that.
const char* const kSharedWriterRights
    = R"({"maintenance.read":true,"maintenance.create":true,"maintenance.update":true,)"
      R"("inventory.read":true,"inventory.create":true,"inventory.update":true})";

// What a write gets as its error between a failed send and the next refresh.
const QString kSharedStaleText = QStringLiteral("Bad state: Ανανέωσε τα κοινά δεδομένα πριν αποθηκεύσεις ξανά.");

// The member's boat with a custom task, an item, and a movement whose item the member does not
// get to read (the listing leaves it out); every commitRecords the boat sends is kept in
// `sent`, and `alterAnswer`, when set, changes the crew function's next answer to it.
class SharedBoatMutateTest : public SharedBoatFixture {
public:
    void SetUp() override
    {
        SharedBoatFixture::SetUp();
        JsonValue task = sharedTask("oil");
        task.insert(QStringLiteral("is_custom"), 1);
        // Committed before the rights are cut down and the member signs in. Each record starts at
        // revision 1, which the update and delete cases below send as the revision they are based
        // on.
        commit({sharedCreate("maintenance_tasks", QStringLiteral("task"), task),
                sharedCreate("inventory_items", QStringLiteral("impeller"),
                             sharedObject({{"name", "Impeller"}, {"category", "engine"}, {"quantity", 2.0}})),
                sharedCreate("inventory_items", QStringLiteral("hidden"),
                             sharedObject({{"name", "Belt"}, {"category", "engine"}})),
                sharedCreate("inventory_movements", QStringLiteral("orphan"),
                             sharedMovement(sharedIdOf(QStringLiteral("hidden")), "spare"))});
        setMemberRights(QString::fromUtf8(kSharedWriterRights));
        signIn(kSharedMember);
        shared = std::make_unique<SharedBoatDatabase>(workspaceId);
        // The hook has to be in place before open, so that the very first listing already lacks
        // the hidden item and the movement is loaded with a reference that cannot be resolved.
        shared->setCrewCallForTesting([this](QString op, JsonValue arguments) -> QCoro::Task<JsonValue> {
            // Both flags are worked out before `op` and `arguments` are moved into the call.
            const bool committing = op == QLatin1String("commitRecords");
            const bool listingItems = op == QLatin1String("listRecords")
                && arguments.value(QStringLiteral("table")).toString() == QLatin1String("inventory_items");
            // Kept before the call is made, so a set whose call then fails is recorded too.
            if (committing)
                sent.push_back(arguments.value(QStringLiteral("changes")));
            QCoro::Task<JsonValue> calling = CrewAccessService::instance().call(std::move(op), std::move(arguments));
            JsonValue answer = co_await std::move(calling);
            // The crew function has already done its work here, so a changed answer stands for a
            // commit that was kept but badly reported. The exchange clears the function before
            // running it, so it spoils one answer only.
            if (committing && alterAnswer)
                std::exchange(alterAnswer, nullptr)(answer);
            if (listingItems)
                answer = withoutHiddenItem(answer);
            co_return answer;
        });
        ASSERT_EQ(sharedOutcome(shared->open()), QString());
    }

    // Drops one record by its id and keeps the rest of the answer as it came. The movement that
    // names the item is still listed in its own table.
    static JsonValue withoutHiddenItem(JsonValue answer)
    {
        JsonValue records = JsonValue::array();
        const JsonValue listed = answer.value(QStringLiteral("records"));
        for (const JsonValue& record : listed.items()) {
            if (record.value(QStringLiteral("id")).toString() != sharedIdOf(QStringLiteral("hidden")))
                records.append(record);
        }
        answer.insert(QStringLiteral("records"), records);
        return answer;
    }

    // A write through the member's gateway, as a record operation would make it.
    QCoro::Task<> write(std::function<void(Database&)> body)
    {
        // The notice names maintenance_tasks whatever the body touches. The movement case below
        // still sends an inventory_movements change, so what is sent follows the rows that changed
        // and not this list.
        return shared->records().write(RecordsChanged{{QStringLiteral("maintenance_tasks")}, 1},
                                       BackupPolicy::RequestBackup, std::move(body));
    }

    // The records of a table as the crew function holds them.
    std::vector<JsonValue> onServer(const char* table)
    {
        // Read as the owner and outside the hook, so the hidden item is counted here although the
        // member's projection lacks it. The member is signed in again before returning, because
        // the open boat refuses writes once the account has changed.
        signIn(kSharedOwner);
        const JsonValue answer = crew(QStringLiteral("listRecords"), sharedObject({{"table", table}}));
        signIn(kSharedMember);
        return answer.value(QStringLiteral("records")).items();
    }

    // "table action" per change of each set sent.
    QStringList sentSummary() const
    {
        // One string per call of commitRecords. A new item with stock gives the single entry
        // "inventory_items create, inventory_movements create", while a write that sends nothing
        // adds no entry, so an empty list means the crew function was not asked to commit.
        QStringList sets;
        for (const JsonValue& changes : sent) {
            QStringList set;
            for (const JsonValue& change : changes.items())
                set << change.value(QStringLiteral("table")).toString() + QLatin1Char(' ')
                        + change.value(QStringLiteral("action")).toString();
            sets << set.join(QStringLiteral(", "));
        }
        return sets;
    }

    qint64 taskId() const
    {
        return shared->localId(QStringLiteral("maintenance_tasks"), sharedIdOf(QStringLiteral("task")));
    }
    qint64 orphanId() const
    {
        return shared->localId(QStringLiteral("inventory_movements"), sharedIdOf(QStringLiteral("orphan")));
    }

    std::vector<JsonValue> sent;
    std::function<void(JsonValue&)> alterAnswer;
};

// The keys in schema order. An update is expected to carry all of them, in this order, and not
// just the columns that changed.
QStringList sharedFieldKeys(const char* table)
{
    QStringList keys;
    for (const SharedBoatField& field : sharedBoatSchema().table(QString::fromLatin1(table))->fields)
        keys << field.key;
    return keys;
}

} // namespace

TEST_F(SharedBoatMutateTest, EachWriteSendsItsSharedChangesAsOneSet)
{
    // An empty `outcome` means the write succeeds, empty `sets` that nothing was sent. `check` may
    // be null and runs after both were compared, before the refresh that ends the row.
    const struct {
        const char* label;
        std::function<QCoro::Task<>(SharedBoatMutateTest&)> write;
        const char* outcome;
        QStringList sets;
        std::function<void(SharedBoatMutateTest&)> check;
    } cases[] = {
        {"a task edit", [](SharedBoatMutateTest& t) {
             return MaintenanceTaskRecords::updateCrewMaintenanceTask(t.shared->records(), 1, QStringLiteral("engine"), QStringLiteral("Φίλτρο"),
                                                                      QStringLiteral("Oil change"), QStringLiteral("Μηχανικός"),
                                                                      QStringLiteral("Engineer"), QStringLiteral("oil"));
         }, "", {"maintenance_tasks update"},
         [](SharedBoatMutateTest& t) {
             const JsonValue change = t.sent.at(0).at(0);
             // An update names an existing record by recordId and the revision it was based on; a
             // create carries a requestId in their place, as the case with stock shows.
             EXPECT_EQ(change.keys(), QStringList({"table", "action", "data", "recordId", "revision"}));
             EXPECT_EQ(change.value("recordId").toString(), sharedIdOf(QStringLiteral("task")));
             EXPECT_EQ(change.value("revision").toInt(), 1);
             const JsonValue data = change.value("data");
             EXPECT_EQ(data.keys(), sharedFieldKeys("maintenance_tasks"));
             EXPECT_EQ(data.value("name_en").toString(), QStringLiteral("Oil change"));
             EXPECT_EQ(data.value("description_el").toString(), QStringLiteral("Φίλτρο"));
             EXPECT_EQ(data.value("boat_types").toString(), QStringLiteral("all")); // the default for NULL
             const std::vector<JsonValue> tasks = t.onServer("maintenance_tasks");
             ASSERT_EQ(tasks.size(), 1u);
             // The change was sent against revision 1, and accepting it moved the record to 2.
             EXPECT_EQ(tasks[0].value("revision").toInt(), 2);
             EXPECT_EQ(tasks[0].value("data").value("name_en").toString(), QStringLiteral("Oil change"));
         }},
        {"a change of columns outside the schema only", [](SharedBoatMutateTest& t) {
             // updated_at is not one of the shared fields, so the row has nothing new to send even
             // though SQLite did change it.
             return t.write([](Database& db) { db.execute(QStringLiteral("UPDATE inventory_items SET updated_at = 'later'")); });
         }, "", {}, nullptr},
        {"a row made and removed in one write", [](SharedBoatMutateTest& t) {
             return t.write([](Database& db) {
                 // The set is formed from how the rows stand at the end of the write, so the
                 // insert and the delete cancel out. One item stays in the projection, the
                 // impeller, as the hidden one was never listed.
                 db.execute(QStringLiteral("INSERT INTO inventory_items (uuid, boat_id, name, category, created_at, updated_at)"
                                           " VALUES ('tmp', 1, 'Tmp', 'engine', 'now', 'now')"));
                 db.execute(QStringLiteral("DELETE FROM inventory_items WHERE uuid = 'tmp'"));
             });
         }, "", {}, [](SharedBoatMutateTest& t) { EXPECT_EQ(t.count(QStringLiteral("inventory_items")), 1); }},
        {"a new item with stock", [](SharedBoatMutateTest& t) -> QCoro::Task<> {
             InventoryItemFields fields;
             fields.name = QStringLiteral("Anode");
             fields.category = QStringLiteral("engine");
             // An opening stock of 3 is recorded as a movement, so one call gives two changes that
             // must travel in the same set.
             QCoro::Task<qint64> adding = InventoryRecords::addItem(t.shared->records(), 1, fields, 3);
             co_await std::move(adding);
         }, "", {"inventory_items create, inventory_movements create"},
         [](SharedBoatMutateTest& t) {
             const JsonValue item = t.sent.at(0).at(0);
             const JsonValue movement = t.sent.at(0).at(1);
             EXPECT_EQ(item.keys(), QStringList({"table", "action", "data", "requestId"}));
             // The record id follows from the request id, so the movement can name the new item
             // before the crew function has made it. The item comes first in the set.
             const QString itemId = sharedIdOf(item.value("requestId").toString());
             EXPECT_EQ(movement.value("data").value("item_id").toString(), itemId);
             EXPECT_NE(movement.value("requestId").toString(), item.value("requestId").toString());
             // The projection's rows now stand for the records the crew function made.
             const qint64 local = t.shared->localId(QStringLiteral("inventory_items"), itemId);
             // The local id is looked up by the id of the shared record, which shows that the new
             // row was tied to it without a refresh.
             EXPECT_EQ(t.projection().scalar(QStringLiteral("SELECT name FROM inventory_items WHERE id = ?"), {local}).toText(),
                       QStringLiteral("Anode"));
             // The orphan movement is on the server as well and names another item, so the whole
             // list is searched for one that names this item.
             bool linked = false;
             for (const JsonValue& record : t.onServer("inventory_movements"))
                 linked = linked || record.value("data").value("item_id").toString() == itemId;
             EXPECT_TRUE(linked);
         }},
        {"a delete without the right", [](SharedBoatMutateTest& t) {
             return MaintenanceTaskRecords::deleteCustomMaintenanceTask(t.shared->records(), 1, QStringLiteral("oil"));
         }, "Bad state: Δεν επιτρέπεται αυτή η ενέργεια.", {},
         [](SharedBoatMutateTest& t) {
             // The refusal comes before anything is sent, and the deleted row is back in the
             // projection.
             EXPECT_EQ(t.count(QStringLiteral("maintenance_tasks")), 1);
             // The refused write left nothing behind: the next one compares against the kept rows.
             EXPECT_EQ(sharedOutcome(MaintenanceTaskRecords::updateCrewMaintenanceTask(
                           t.shared->records(), 1, QStringLiteral("engine"), QString(), QStringLiteral("Oil again"),
                           QStringLiteral("Μηχανικός"), QStringLiteral("Engineer"), QStringLiteral("oil"))),
                       QString());
             // `sent` was still empty when this check began, so the one set seen here belongs to
             // the update above.
             EXPECT_EQ(t.sentSummary(), QStringList({"maintenance_tasks update"}));
         }},
        {"the boat's own row", [](SharedBoatMutateTest& t) {
             // The whole table lies outside the shared boat, so the write is refused. That differs
             // from an unshared column of a shared table, whose change is accepted and simply not
             // sent.
             return t.write([](Database& db) { db.execute(QStringLiteral("UPDATE boats SET name = 'x'")); });
         }, "Bad state: This account section is not part of the shared boat.", {}, nullptr},
        {"a company", [](SharedBoatMutateTest& t) {
             return t.write([](Database& db) { db.execute(QStringLiteral("INSERT INTO owner_companies (name) VALUES ('x')")); });
         }, "Bad state: This account section is not part of the shared boat.", {}, nullptr},
        {"a schema change", [](SharedBoatMutateTest& t) {
             return t.write([](Database& db) { db.execute(QStringLiteral("CREATE TABLE scratch (a)")); });
         }, "Unsupported operation: Unsupported shared database operation: CREATE TABLE", {}, nullptr},
        {"a meter reading", [](SharedBoatMutateTest& t) {
             return t.write([](Database& db) {
                 // Accepted and kept in the projection without being sent, unlike a row in boats
                 // or owner_companies. The count is taken before the refresh that follows.
                 db.execute(QStringLiteral("INSERT INTO engine_meter_history (boat_id, engine_key, engine_label, hours, recorded_at)"
                                           " VALUES (1, 'port', 'Port', 120, '2026-05-01T10:00:00.000')"));
             });
         }, "", {}, [](SharedBoatMutateTest& t) { EXPECT_EQ(t.count(QStringLiteral("engine_meter_history")), 1); }},
        {"an edit of a movement whose item is unreadable", [](SharedBoatMutateTest& t) {
             // Looked up before the write starts and captured by value, so the body needs nothing
             // but the database it is given.
             const qint64 orphan = t.orphanId();
             return t.write([orphan](Database& db) {
                 db.execute(QStringLiteral("UPDATE inventory_movements SET notes = 'checked' WHERE id = ?"), {orphan});
             });
         }, "", {"inventory_movements update"},
         [](SharedBoatMutateTest& t) {
             // The local item_id is NULL, yet the change still carries the hidden item's id.
             // Sending the NULL would cut the movement off from its item on the server, merely
             // because this member cannot read it.
             EXPECT_EQ(t.sent.at(0).at(0).value("data").value("item_id").toString(), sharedIdOf(QStringLiteral("hidden")));
             EXPECT_TRUE(t.projection().scalar(QStringLiteral("SELECT item_id FROM inventory_movements WHERE id = ?"), {t.orphanId()}).isNull());
             // Still kept beside the row, so the next edit sends it again.
             EXPECT_EQ(t.shared->unresolvedReference(QStringLiteral("inventory_movements"), t.orphanId(), QStringLiteral("item_id")),
                       sharedIdOf(QStringLiteral("hidden")));
             for (const JsonValue& record : t.onServer("inventory_movements")) {
                 if (record.value("id").toString() == sharedIdOf(QStringLiteral("orphan"))) {
                     EXPECT_EQ(record.value("data").value("notes").toString(), QStringLiteral("checked"));
                     EXPECT_EQ(record.value("data").value("item_id").toString(), sharedIdOf(QStringLiteral("hidden")));
                 }
             }
         }},
        // Rows SQLite's plain update hook never reports: each removal still shows and needs its
        // right.
        {"every task at once", [](SharedBoatMutateTest& t) {
             // Without a WHERE clause SQLite may empty the table in one go and skip the update
             // hook for its rows, so the removal has to be found in another way. The row must be
             // back after the refusal.
             return t.write([](Database& db) { db.execute(QStringLiteral("DELETE FROM maintenance_tasks")); });
         }, "Bad state: Δεν επιτρέπεται αυτή η ενέργεια.", {},
         [](SharedBoatMutateTest& t) { EXPECT_EQ(t.count(QStringLiteral("maintenance_tasks")), 1); }},
        {"an item replaced through its uuid", [](SharedBoatMutateTest& t) {
             return t.write([](Database& db) {
                 // The new row has the same uuid, so REPLACE first removes the old impeller row.
                 // That hidden removal needs the delete right, although the statement reads like
                 // an insert.
                 db.execute(QStringLiteral("INSERT OR REPLACE INTO inventory_items (uuid, boat_id, name, category, created_at, updated_at)"
                                           " SELECT uuid, boat_id, 'Impeller 2', category, created_at, updated_at FROM inventory_items"
                                           " WHERE name = 'Impeller'"));
             });
         }, "Bad state: Δεν επιτρέπεται αυτή η ενέργεια.", {}, nullptr},
        {"an item moved to another id", [](SharedBoatMutateTest& t) {
             // A row moved from id n to n + 100 counts as the removal of the record at n, so the
             // right to update is not enough.
             return t.write([](Database& db) { db.execute(QStringLiteral("UPDATE inventory_items SET id = id + 100 WHERE name = 'Impeller'")); });
         }, "Bad state: Δεν επιτρέπεται αυτή η ενέργεια.", {}, nullptr},
        {"a new row on the id of a record that vanished", [](SharedBoatMutateTest& t) {
             const QString impeller = sharedIdOf(QStringLiteral("impeller"));
             // The local id has to be read while the projection still holds the record; after the
             // refresh below the impeller is gone.
             const qint64 gone = t.shared->localId(QStringLiteral("inventory_items"), impeller);
             t.signIn(kSharedOwner);
             // Revision 1 is still right, because no earlier case managed to send a change to the
             // impeller.
             t.commit({sharedObject({{"table", "inventory_items"}, {"action", "delete"}, {"recordId", impeller}, {"revision", 1}})});
             t.signIn(kSharedMember);
             EXPECT_EQ(sharedOutcome(t.shared->refresh()), QString());
             return t.write([gone](Database& db) {
                 // Asking for the freed id explicitly could make the new row pass for the old
                 // record, so the write is refused. The one item left in the count is the anode
                 // added by an earlier case.
                 db.execute(QStringLiteral("INSERT INTO inventory_items (id, uuid, boat_id, name, category, created_at, updated_at)"
                                           " VALUES (?, 'again', 1, 'Impeller', 'engine', 'now', 'now')"),
                            {gone});
             });
         }, "Bad state: A new row took the id of a shared record. Refresh the shared boat.", {},
         [](SharedBoatMutateTest& t) { EXPECT_EQ(t.count(QStringLiteral("inventory_items")), 1); }},
        // The movement is not written, yet it names the removed item.
        {"an item removed under its movement", [](SharedBoatMutateTest& t) -> QCoro::Task<> {
             InventoryItemFields fields;
             fields.name = QStringLiteral("Anode");
             fields.category = QStringLiteral("engine");
             QCoro::Task<qint64> adding = InventoryRecords::addItem(t.shared->records(), 1, fields, 3);
             const qint64 item = co_await std::move(adding);
             // Forgets the set that created the item, so the loop compares only what the removal
             // sends.
             t.sent.clear();
             QCoro::Task<> removing = t.write([item](Database& db) {
                 // The movement made with the opening stock still names this item. The broken
                 // reference is what gets reported, though the member has no delete right either.
                 // Two items remain: this anode and the one from the earlier case.
                 db.execute(QStringLiteral("DELETE FROM inventory_items WHERE id = ?"), {item});
             });
             co_await std::move(removing);
         }, "Bad state: Referenced item is not available. Refresh the shared boat.", {},
         [](SharedBoatMutateTest& t) { EXPECT_EQ(t.count(QStringLiteral("inventory_items")), 2); }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        sent.clear();
        EXPECT_EQ(sharedOutcome(row.write(*this)), QString::fromUtf8(row.outcome));
        EXPECT_EQ(sentSummary(), row.sets);
        // A fatal failure earlier in the test skips the check, while a mismatch in the two lines
        // above does not.
        if (row.check && !HasFatalFailure())
            row.check(*this);
        // A refusal made before sending leaves no doubt about what the server holds, so the boat
        // stays usable without a refresh.
        EXPECT_FALSE(shared->stale());
        // Gives the next row the server's state to start from, and stops the test if that fails,
        // since the later rows would then mean nothing.
        ASSERT_EQ(sharedOutcome(shared->refresh()), QString());
    }
}

TEST_F(SharedBoatMutateTest, AFailureAfterTheSetWasSentLeavesTheBoatStaleUntilARefresh)
{
    const struct {
        const char* label;
        // The first fault makes the call itself fail and the server keeps nothing. The other two
        // spoil the answer after the commit, so the server has the new item although the caller
        // sees an error.
        std::function<void(SharedBoatMutateTest&)> fault;
        const char* outcome;
        size_t itemsKept; // by the crew function, so a refresh brings them in
    } cases[] = {
        {"the call fails", [](SharedBoatMutateTest& t) { t.server().service().faults().failNext(t.crewFunction(), 503); },
         "Bad state: Injected failure.", 0},
        {"fewer records than changes", [](SharedBoatMutateTest& t) {
             t.alterAnswer = [](JsonValue& answer) {
                 JsonValue records = JsonValue::array();
                 // An item with stock sends two changes, and only the first record is handed back.
                 // One record for two changes cannot be matched up, so the whole answer is
                 // rejected.
                 records.append(answer.value("records").at(0));
                 answer.insert(QStringLiteral("records"), records);
             };
         }, "Bad state: Crew service unavailable. Check server deployment.", 1},
        {"a record without its revision", [](SharedBoatMutateTest& t) {
             t.alterAnswer = [](JsonValue& answer) {
                 JsonValue records = JsonValue::array();
                 const JsonValue sent = answer.value("records");
                 for (JsonValue record : sent.items()) {
                     // The count is right this time, but without a revision a later update would
                     // have nothing to be based on.
                     record.remove(QStringLiteral("revision"));
                     records.append(record);
                 }
                 answer.insert(QStringLiteral("records"), records);
             };
         }, "Bad state: Crew service unavailable. Check server deployment.", 1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        // The two counts differ by the hidden item: the first row starts with 2 items on the
        // server and 1 in the projection. After the second row has been refreshed they stand at 3
        // and 2.
        const size_t itemsBefore = onServer("inventory_items").size();
        const qint64 localBefore = count(QStringLiteral("inventory_items"));
        row.fault(*this);
        InventoryItemFields fields;
        fields.name = QString::fromUtf8(row.label);
        fields.category = QStringLiteral("engine");
        EXPECT_EQ(sharedOutcome(InventoryRecords::addItem(shared->records(), 1, fields, 2)),
                  QString::fromUtf8(row.outcome));
        // Once the set is out, an error no longer tells whether the server kept it, so the boat
        // marks itself stale in all three cases, including the one where nothing was kept.
        EXPECT_TRUE(shared->stale());
        // The projection went back; reads work, writes wait for a refresh.
        EXPECT_EQ(count(QStringLiteral("inventory_items")), localBefore);
        EXPECT_EQ(qint64(taskResult(InventoryRecords::items(shared->records(), 1)).size()), localBefore);
        // Refused although this task has nothing to do with the failed item: staleness holds for
        // the whole boat.
        EXPECT_EQ(sharedOutcome(MaintenanceTaskRecords::updateCrewMaintenanceTask(
                      shared->records(), 1, QStringLiteral("engine"), QString(), QStringLiteral("Oil"),
                      QStringLiteral("Μηχανικός"), QStringLiteral("Engineer"), QStringLiteral("oil"))),
                  kSharedStaleText);

        ASSERT_EQ(sharedOutcome(shared->refresh()), QString());
        EXPECT_FALSE(shared->stale());
        // What the crew function kept, once: nothing was sent twice.
        EXPECT_EQ(onServer("inventory_items").size(), itemsBefore + row.itemsKept);
        EXPECT_EQ(count(QStringLiteral("inventory_items")), localBefore + qint64(row.itemsKept));
        // The same kind of edit goes through after the refresh. The label serves as the new name,
        // so each row brings a different value and really changes the task.
        EXPECT_EQ(sharedOutcome(MaintenanceTaskRecords::updateCrewMaintenanceTask(
                      shared->records(), 1, QStringLiteral("engine"), QString(), QString::fromUtf8(row.label),
                      QStringLiteral("Μηχανικός"), QStringLiteral("Engineer"), QStringLiteral("oil"))),
                  QString());
    }
}

TEST_F(SharedBoatMutateTest, AReadDuringAPendingCommitSeesHowItEnded)
{
    // Both rows end with "Oil change". The first writes it; the second tries "Oil filter", is
    // rolled back, and the read must find the name left by the first.
    const struct {
        const char* label;
        bool answerSpoilt;
        const char* nameWritten;
        const char* nameRead;
    } cases[] = {{"committed", false, "Oil change", "Oil change"}, {"rolled back", true, "Oil filter", "Oil change"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        ASSERT_EQ(sharedOutcome(shared->refresh()), QString());
        // Set after the refresh, because the delay applies to the next crew call and that has to
        // be the commit. The five minutes are not waited out: releaseHeld lets the call go.
        server().service().faults().delayNext(crewFunction(), std::chrono::minutes(5));
        // One change was sent and no record comes back, so the write fails on the client although
        // the server has accepted it.
        if (row.answerSpoilt)
            alterAnswer = [](JsonValue& answer) { answer.insert(QStringLiteral("records"), JsonValue::array()); };
        auto writing = startTask(MaintenanceTaskRecords::updateCrewMaintenanceTask(
            shared->records(), 1, QStringLiteral("engine"), QString(), QString::fromUtf8(row.nameWritten),
            QStringLiteral("Μηχανικός"), QStringLiteral("Engineer"), QStringLiteral("oil")));
        // The read may start only once the commit is being held, or it could run before the write
        // and prove nothing.
        ASSERT_TRUE(waitUntil([&] { return server().service().faults().heldCount() == 1; }));
        auto reading = startTask(MaintenanceTaskRecords::getMaintenanceTasks(shared->records(), 1));
        // The read waits for the commit to end and does not show a row that may yet be rolled
        // back.
        EXPECT_FALSE(reading->done);
        server().service().faults().releaseHeld();
        ASSERT_TRUE(waitUntil([&] { return reading->done && writing->done; }));
        // The write fails exactly when its answer was spoilt, while the read succeeds in both
        // rows, even on a boat that has just become stale.
        EXPECT_EQ(errorTextOf(writing->error).isEmpty(), !row.answerSpoilt);
        ASSERT_EQ(errorTextOf(reading->error), QString());
        ASSERT_EQ(reading->value->size(), 1u);
        EXPECT_EQ(reading->value->at(0).value(QStringLiteral("name_en")).toText(), QString::fromUtf8(row.nameRead));
    }
}

TEST_F(SharedBoatMutateTest, WritesAreRefusedBeforeTheyStartWhenTheBoatMayNotTakeThem)
{
    // Builds a new write at each call and looks up `shared` at that moment, so the last use below
    // reaches the preview boat and not the closed one.
    const auto edit = [this] {
        return MaintenanceTaskRecords::updateCrewMaintenanceTask(
            shared->records(), 1, QStringLiteral("engine"), QString(), QStringLiteral("Oil change"),
            QStringLiteral("Μηχανικός"), QStringLiteral("Engineer"), QStringLiteral("oil"));
    };
    // The boat was opened by the member, so another account may not write through it. The member
    // signs in again before the close, so that the next refusal is due to the closed boat alone.
    signIn(kSharedStranger);
    EXPECT_EQ(sharedOutcome(edit()), QStringLiteral("Bad state: Ο λογαριασμός άλλαξε. Άνοιξε ξανά το σκάφος."));
    signIn(kSharedMember);
    taskResult(shared->close());
    EXPECT_EQ(sharedOutcome(edit()), QStringLiteral("Bad state: Shared boat closed."));

    // The owner looking through the member's eyes writes nothing.
    signIn(kSharedOwner);
    // Passing the member's uid opens the boat as a preview. This new object has no crew hook, so
    // its calls would not show up in `sent`.
    shared = std::make_unique<SharedBoatDatabase>(workspaceId, memberUid);
    ASSERT_EQ(sharedOutcome(shared->open()), QString());
    EXPECT_EQ(sharedOutcome(edit()), QStringLiteral("Bad state: Crew preview is read-only."));
    EXPECT_TRUE(sent.empty());
    // The task is still at its first revision, which shows on the server's side that none of the
    // three edits arrived, the preview's included.
    EXPECT_EQ(onServer("maintenance_tasks").at(0).value(QStringLiteral("revision")).toInt(), 1);
}
