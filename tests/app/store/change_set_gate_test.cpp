#include "app/core/errors.h"
#include "app/core/timer_source.h"
#include "app/store/account_database.h"
#include "app/store/change_set_gate.h"
#include "app/store/database.h"
#include "app/store/transaction.h"
#include "tests/app/store/store_test.h"
#include "tests/app/store/task_outcome.h"
#include "tests/support/task_result.h"

#include <optional>

using namespace pelorin;
using namespace std::chrono_literals;

namespace {

class ChangeSetGateTest : public test::StoreTest { };

// A shared boat whose change sets hold the gate and wait 35 s for the crew function, which
// accepts or refuses them.
struct PendingSharedBoat {
    explicit PendingSharedBoat(Database& db) : projection(db) { }

    Database& projection;
    ChangeSetGate gate;
    bool accept = true;
    int rowsSeenInside = -1;

    SharedBoatHooks hooks()
    {
        SharedBoatHooks hooks;
        hooks.transaction = [this](std::function<QCoro::Task<>(Database&)> body) { return changeSet(std::move(body)); };
        hooks.settled = [this] { return gate.settled(); };
        return hooks;
    }

    QCoro::Task<> changeSet(std::function<QCoro::Task<>(Database&)> body)
    {
        // The hold goes after the transaction has ended, so a waiting read sees its outcome.
        const ChangeSetGate::Hold hold = gate.hold();
        Transaction transaction(projection);
        QCoro::Task<> running = body(projection);
        co_await std::move(running);
        // The change set's own read, on its executor, as the commit compares before and after.
        rowsSeenInside = int(projection.scalar("SELECT COUNT(*) FROM document_records").toInt());
        QCoro::Task<> crewCall = TimerSource::instance().delay(35s);
        co_await std::move(crewCall);
        if (!accept)
            throw StateError("Crew request failed.");
        transaction.commit();
    }
};

QCoro::Task<int> countDocuments(AccountDatabase& gateway)
{
    QCoro::Task<int> reading = gateway.read(
        [](Database& db) { return int(db.scalar("SELECT COUNT(*) FROM document_records").toInt()); });
    co_return co_await std::move(reading);
}

// A read started while a change set waits for the crew function returns what that change set
// left: its rows when accepted, the rows before it when refused; the change set itself reads
// its own rows without waiting, and a read with nothing pending never waits.
TEST_F(ChangeSetGateTest, AReadDuringAPendingChangeSetReturnsTheStateItLeaves)
{
    struct Case {
        bool accept;
        int rowsAfter;
        std::optional<QString> writeError;
    };
    for (const Case& c :
         {Case{true, 2, std::nullopt}, Case{false, 1, QStringLiteral("Bad state: Crew request failed.")}}) {
        SCOPED_TRACE(c.accept ? "accepted" : "refused");
        auto projection = test::taskResult(AccountDatabase::createSharedProjection());
        const QString insert = "INSERT INTO document_records (boat_id, document_key, category_id, updated_at) "
                               "VALUES (1, 'k', 'c', 't')";
        projection->execute("INSERT INTO boats (id, name, created_at, updated_at) VALUES (1, 'Αύρα', 't', 't')");
        projection->execute(insert);
        PendingSharedBoat boat(*projection);
        boat.accept = c.accept;
        auto gateway = AccountDatabase::forProjection(*projection, boat.hooks());

        test::TaskOutcome<int> idle;
        test::start(countDocuments(*gateway), idle);
        EXPECT_TRUE(idle.done) << "nothing pending: the read answers at once";
        EXPECT_EQ(idle.value, 1);

        test::TaskOutcome<void> written;
        test::start(gateway->write({{"document_records"}, 1}, BackupPolicy::NoBackup,
                                   [&](Database& db) { db.execute(QString(insert).replace("'k'", "'k2'")); }),
                    written);
        test::TaskOutcome<int> read;
        test::start(countDocuments(*gateway), read);
        EXPECT_EQ(boat.rowsSeenInside, 2);
        EXPECT_FALSE(written.done);
        EXPECT_FALSE(read.done) << "the read would show a row that may roll back";

        time().advance(34s);
        EXPECT_FALSE(read.done);
        time().advance(1s);
        ASSERT_TRUE(test::waitUntil([&] { return written.done && read.done; }));
        EXPECT_EQ(written.error, c.writeError);
        EXPECT_EQ(read.value, c.rowsAfter);
        EXPECT_EQ(projection->scalar("SELECT COUNT(*) FROM document_records").toInt(), c.rowsAfter);
        EXPECT_FALSE(boat.gate.held());
    }
}

QCoro::Task<> settleThenHold(ChangeSetGate& gate, std::optional<ChangeSetGate::Hold>& next, bool& done)
{
    QCoro::Task<> settling = gate.settled();
    co_await std::move(settling);
    next.emplace(gate);
    done = true;
}

QCoro::Task<> settle(ChangeSetGate& gate, bool& done)
{
    QCoro::Task<> settling = gate.settled();
    co_await std::move(settling);
    done = true;
}

// Waiting reads resume when the last hold goes; one that resumes and starts another change set
// holds the others back until that one has ended too.
TEST_F(ChangeSetGateTest, ReadsResumeOnlyWhenNoChangeSetIsOpen)
{
    ChangeSetGate gate;
    std::optional<ChangeSetGate::Hold> first(std::in_place, gate);
    std::optional<ChangeSetGate::Hold> second(std::in_place, gate);
    std::optional<ChangeSetGate::Hold> started;
    bool starterDone = false;
    bool readerDone = false;
    QCoro::Task<> starter = settleThenHold(gate, started, starterDone);
    QCoro::Task<> reader = settle(gate, readerDone);

    first.reset();
    EXPECT_FALSE(starterDone);
    EXPECT_FALSE(readerDone);
    second.reset();
    EXPECT_TRUE(starterDone);
    EXPECT_FALSE(readerDone) << "a change set began before this read resumed";
    EXPECT_TRUE(gate.held());
    started.reset();
    EXPECT_TRUE(readerDone);
    EXPECT_FALSE(gate.held());
}

} // namespace
