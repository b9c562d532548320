/*
 * Exercises the write path of AccountDatabase on the account file and on a shared projection,
 * following each write from its body through commit to the records notice and the backup request.
 * The fixture counts backup requests and collects notices, while GatewaySharedBoat supplies the
 * transaction runner and counts its change sets. The tests cover failing bodies, bodies that
 * change no row, ordering within named chains, and writes that name a boat which is missing. Most
 * checks run the same steps against both kinds of database, since their rules differ mainly in
 * backup requests.
 */
#include "app/core/errors.h"
#include "app/core/timer_source.h"
#include "app/store/account_database.h"
#include "app/store/backup_request_port.h"
#include "app/store/database.h"
#include "app/store/records_notifier.h"
#include "app/store/transaction.h"
#include "tests/app/store/record_test.h"
#include "tests/app/store/task_outcome.h"
#include "tests/support/task_result.h"

#include <gtest/gtest.h>

using namespace pelorin;
using namespace std::chrono_literals;

namespace {

// A shared boat's data layer: each change set is one transaction of the projection, held open
// for a while of fake time before its body runs, as a commit to the cloud would be.
class GatewaySharedBoat {
public:
    // The gateway is built from the projection, so it relies on m_projection being declared, and
    // therefore initialised, before m_gateway. The runner captures this, which ties the hooks to
    // this object's address.
    GatewaySharedBoat()
        : m_projection(test::taskResult(AccountDatabase::createSharedProjection())),
          m_gateway(AccountDatabase::forProjection(
              *m_projection,
              SharedBoatHooks{
                  [this](std::function<QCoro::Task<>(Database&)> body) { return run(std::move(body)); }, {}, {}, {}}))
    {
    }

    AccountDatabase& gateway() { return *m_gateway; }
    Database& projection() { return *m_projection; }
    int changeSets = 0;
    std::chrono::milliseconds delay{0};

private:
    QCoro::Task<> run(std::function<QCoro::Task<>(Database&)> body)
    {
        // Counts attempts, including those whose body later throws.
        ++changeSets;
        // The wait comes before the transaction is constructed, so two delayed change sets can
        // overlap in time without either having a transaction open on the one connection.
        if (delay > 0ms)
            co_await TimerSource::instance().delay(delay);
        Transaction transaction(*m_projection);
        co_await body(*m_projection);
        transaction.commit();
    }

    // Declared before the gateway that refers to it, so it is also destroyed after it.
    std::unique_ptr<Database> m_projection;
    std::unique_ptr<AccountDatabase> m_gateway;
};

class AccountDatabaseTest : public test::RecordTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first; the port and the notifier are connected afterwards, so the
        // counters see just what the test itself does.
        RecordTest::SetUp();
        BackupRequestPort::instance().connect([this] { ++requests; });
        QObject::connect(&RecordsNotifier::instance(), &RecordsNotifier::recordsChanged,
                         [this](const RecordsChanged& change) { notices.push_back(change); });
    }

    static qint64 fuelRows(Database& db) { return db.scalar("SELECT COUNT(*) FROM fuel_records").toInt(); }

    int requests = 0;
    std::vector<RecordsChanged> notices;
};

} // namespace

TEST_F(AccountDatabaseTest, AWriteCommitsThenAnnouncesOnceThenRequestsTheBackupItsPolicySays)
{
    GatewaySharedBoat shared;
    // Boat 7 must exist in both databases, because a write naming a missing boat is refused.
    shared.projection().execute("INSERT INTO boats (id, name, created_at, updated_at) VALUES (7, 'b', 't', 't')");
    database().execute("INSERT INTO boats (id, name, created_at, updated_at) VALUES (7, 'a', 't', 't')");
    // One row of the table: where the write goes, its policy, how its body behaves and how many
    // backup requests must follow. The rows differ in few fields, so a failure points at the rule
    // involved.
    struct Case {
        const char* what;
        bool sharedBoat;
        BackupPolicy policy;
        bool fails;
        bool writesRow;
        int requests;
    };
    // Two rules are kept apart here. An account write that changes no row sends no notice but
    // still requests its backup, while a shared boat requests none even when the policy asks for
    // it.
    const Case cases[] = {
        {"account, backup requested", false, BackupPolicy::RequestBackup, false, true, 1},
        {"account, no backup", false, BackupPolicy::NoBackup, false, true, 0},
        {"account, failing body", false, BackupPolicy::RequestBackup, true, true, 0},
        {"account, no row changed", false, BackupPolicy::RequestBackup, false, false, 1},
        {"shared boat, backup requested", true, BackupPolicy::RequestBackup, false, true, 0},
        {"shared boat, failing body", true, BackupPolicy::RequestBackup, true, true, 0},
        {"shared boat, no row changed", true, BackupPolicy::RequestBackup, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AccountDatabase& gateway = c.sharedBoat ? shared.gateway() : AccountDatabase::instance();
        Database& db = c.sharedBoat ? shared.projection() : database();
        // Rows pile up from case to case, so each case compares with its own starting count: the
        // account goes from 0 to 1 to 2, and its failing and empty cases then leave it at 2.
        const qint64 before = fuelRows(db);
        requests = 0;
        notices.clear();
        const bool fails = c.fails;
        const bool writesRow = c.writesRow;
        QCoro::Task<qint64> write = gateway.write({{"fuel_records"}, 7}, c.policy,
                                                  [fails, writesRow](Database& executor) {
            EXPECT_TRUE(executor.inTransaction());
            // The bound value decides whether the SELECT yields a row: 1 inserts one and 0 inserts
            // none, so the same statement runs in both cases and only the number of changed rows
            // differs.
            executor.execute("INSERT INTO fuel_records (boat_id, fuel_date, liters, created_at) "
                             "SELECT 7, '2026-12-16', 40, 't' WHERE ?",
                             {writesRow ? 1 : 0});
            // Thrown after the insert, so there is a real row to roll back and the unchanged count
            // below means something.
            if (fails)
                throw StateError("The tank is full.");
            return executor.lastInsertRowId();
        });
        if (c.fails) {
            try {
                test::taskResult(std::move(write));
                ADD_FAILURE() << "the error was lost";
            } catch (const StateError& error) {
                EXPECT_EQ(error.text(), QStringLiteral("Bad state: The tank is full."));
            }
            EXPECT_EQ(fuelRows(db), before);
            EXPECT_TRUE(notices.empty());
        } else if (!c.writesRow) {
            test::taskResult(std::move(write));
            EXPECT_EQ(fuelRows(db), before);
            EXPECT_TRUE(notices.empty());
        } else {
            const qint64 id = test::taskResult(std::move(write));
            EXPECT_EQ(db.scalar("SELECT boat_id FROM fuel_records WHERE id = ?", {id}).toInt(), 7);
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices[0].tables, QStringList{"fuel_records"});
            EXPECT_EQ(notices[0].boatId, 7);
            // The notice carries the gateway that wrote, which lets listeners tell boat 7 of the
            // account from boat 7 of a shared projection.
            EXPECT_EQ(notices[0].database, &gateway);
        }
        EXPECT_FALSE(db.inTransaction());
        EXPECT_EQ(requests, c.requests);
    }
    // Three of the seven cases use the shared boat, and each is one change set, even the failing
    // one and the one that changes no row.
    EXPECT_EQ(shared.changeSets, 3);
}

TEST_F(AccountDatabaseTest, WritesOfOneChainWaitForEachOtherAndOtherChainsDoNot)
{
    GatewaySharedBoat shared;
    shared.delay = 100ms;
    shared.projection().execute("INSERT INTO boats (id, name, created_at, updated_at) VALUES (1, 'b', 't', 't')");
    QStringList order;
    // Starts a write that records its name when its body runs, so order shows execution and not
    // the order of the calls. The text is captured by value because the body runs after this
    // lambda has returned.
    auto chained = [&](const char* chain, const char* name) {
        const QString text = QString::fromLatin1(name);
        return shared.gateway().writeInOrder(QString::fromLatin1(chain), {{"fuel_records"}, 1},
                                             BackupPolicy::RequestBackup, [&order, text](Database& db) {
                                                 order << text;
                                                 db.execute("INSERT INTO fuel_records (boat_id, fuel_date, liters, "
                                                            "created_at) VALUES (1, 'd', 1, 't')");
                                             });
    };
    test::TaskOutcome<void> first, second, other;
    test::start(chained("boat_config:1", "first"), first);
    test::start(chained("boat_config:1", "second"), second);
    test::start(chained("boat_config:2", "other"), other);
    // At 100 ms "first" and "other" finish their delays, which ran side by side. "second" shares a
    // chain with "first", so its own delay starts only now and its body runs at 200 ms.
    time().advance(100ms);
    EXPECT_EQ(order, (QStringList{"first", "other"}));
    EXPECT_FALSE(second.done);
    time().advance(100ms);
    EXPECT_EQ(order, (QStringList{"first", "other", "second"}));
    EXPECT_TRUE(first.succeeded() && second.succeeded() && other.succeeded());
    // Each of the three writes inserts a row, so each is announced separately, even within one
    // chain.
    EXPECT_EQ(notices.size(), 3u);
    EXPECT_EQ(requests, 0);
}

// No foreign key keeps rows of a deleted boat out: a write naming a boat lands only while the
// boat is there, on the account and in a shared boat alike, and only the removal of the boat
// itself may take it away.
TEST_F(AccountDatabaseTest, AWriteNamingABoatThatIsGoneIsRefusedAndWritesNothing)
{
    GatewaySharedBoat shared;
    std::vector<std::pair<const AccountDatabase*, qint64>> removals;
    // Keeps the gateway along with the boat id, since both passes of the loop remove a boat with
    // id 7.
    QObject::connect(&RecordsNotifier::instance(), &RecordsNotifier::boatRemoved,
                     [&](const AccountDatabase* gateway, qint64 boat) { removals.emplace_back(gateway, boat); });
    const QString gone = QStringLiteral("Bad state: This boat no longer exists; nothing was saved.");
    for (const bool sharedBoat : {false, true}) {
        SCOPED_TRACE(sharedBoat ? "shared boat" : "account");
        AccountDatabase& gateway = sharedBoat ? shared.gateway() : AccountDatabase::instance();
        Database& db = sharedBoat ? shared.projection() : database();
        db.execute("INSERT INTO boats (id, name, created_at, updated_at) VALUES (7, 'Αύρα', 't', 't')");
        // Builds a body for a given boat id. The id in the row is independent of the one named in
        // the write's scope, which lets a later check insert for boat 7 while naming no boat.
        const auto refuel = [](qint64 boat) {
            return [boat](Database& executor) {
                executor.execute("INSERT INTO fuel_records (boat_id, fuel_date, liters, created_at) "
                                 "VALUES (?, '2026-12-16', 40, 't')",
                                 {boat});
            };
        };
        // Turns a write into its error text, with an empty string for success, so accepted and
        // refused writes can be compared in one line.
        const auto outcome = [](QCoro::Task<> task) {
            try {
                test::taskResult(std::move(task));
                return QString();
            } catch (const AppError& error) {
                return error.text();
            }
        };
        requests = 0;
        notices.clear();

        // Nothing in the schema stops this insert for boat 8, so the refusal has to come from the
        // gateway and must undo the row.
        EXPECT_EQ(outcome(gateway.write({{"fuel_records"}, 8}, BackupPolicy::RequestBackup, refuel(8))), gone);
        // The body's own refusal is the one told.
        EXPECT_EQ(outcome(gateway.write({{"fuel_records"}, 8}, BackupPolicy::RequestBackup,
                                        [](Database&) { throw StateError("The tank is full."); })),
                  QStringLiteral("Bad state: The tank is full."));
        // Only the boat's removal may take the boat away.
        EXPECT_EQ(outcome(gateway.write({{"boats"}, 7}, BackupPolicy::RequestBackup,
                                        [](Database& executor) { executor.execute("DELETE FROM boats"); })),
                  gone);
        EXPECT_EQ(fuelRows(db), 0);
        EXPECT_TRUE(notices.empty());
        EXPECT_EQ(requests, 0);
        // A row of the boat that is there, and one no boat names, land as before.
        EXPECT_EQ(outcome(gateway.write({{"fuel_records"}, 7}, BackupPolicy::NoBackup, refuel(7))), QString());
        EXPECT_EQ(outcome(gateway.write({{"fuel_records"}, std::nullopt}, BackupPolicy::NoBackup, refuel(7))),
                  QString());
        EXPECT_EQ(fuelRows(db), 2);

        // The removal: announced after its records notice, once; a boat gone already is no
        // removal and no refusal.
        notices.clear();
        // The first round deletes the boat and its two fuel rows. The second finds nothing to
        // delete, so it succeeds without a notice or a removal signal, leaving one of each.
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(outcome(gateway.removeBoat(
                          {{"boats", "fuel_records"}, 7}, BackupPolicy::NoBackup,
                          [](Database& executor) {
                executor.execute("DELETE FROM fuel_records WHERE boat_id = 7");
                executor.execute("DELETE FROM boats WHERE id = 7");
                          })),
                      QString());
        }
        EXPECT_EQ(notices.size(), 1u);
        ASSERT_EQ(removals.size(), 1u);
        EXPECT_EQ(removals[0], std::make_pair(static_cast<const AccountDatabase*>(&gateway), qint64(7)));
        // After the removal the same write that succeeded earlier is refused, so no fuel row can
        // outlive its boat.
        EXPECT_EQ(outcome(gateway.write({{"fuel_records"}, 7}, BackupPolicy::NoBackup, refuel(7))), gone);
        EXPECT_EQ(fuelRows(db), 0);
        // Emptied so that the shared boat's pass can again expect exactly one removal.
        removals.clear();
    }
}
