/*
 * Checks what a member reads when a shared boat refuses an action, on an English and on a Greek
 * screen, and what the open boat does after the refusal. The fixture commits one task as shared
 * data, grants the member a limited set of rights and opens the boat; helpers then start writes
 * and turn their errors into text in both languages. Some refusals are decided locally and send
 * nothing, others come from the crew function or from injected answers, and the tests tell them
 * apart by counting or recording the calls. State carries over between the table cases, so their
 * order matters.
 */
#include "app/boats/boat_records.h"
#include "app/core/errors.h"
#include "app/crew/crew_access_service.h"
#include "app/sharing/shared_boat_database.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "tests/app/sharing/shared_boat_fixture.h"
#include "tests/app/store/record_test.h"
#include "tests/support/qt_printers.h"
#include "tests/support/task_result.h"

#include <atomic>
#include <functional>

using namespace pelorin;
using namespace pelorin::test;

namespace {

// There is no maintenance.delete here, which is what the refused delete relies on. The
// configuration.update right lets a boat edit get as far as the crew function, where the stale
// profile is refused.
const char* const kRefusalRights = R"({"maintenance.read":true,"maintenance.create":true,"maintenance.update":true,)"
                                   R"("configuration.read":true,"configuration.update":true})";

// The member's boat with one task, opened with the rights above, and what a refusal reads like
// on an English and on a Greek screen.
class SharedBoatRefusalsTest : public SharedBoatFixture {
public:
    // The task is committed and the rights are set before the boat is opened, so the opened copy
    // already has both. Later checks count on exactly one task.
    void SetUp() override
    {
        SharedBoatFixture::SetUp();
        commit({sharedCreate("maintenance_tasks", QStringLiteral("task"), sharedTask("oil"))});
        setMemberRights(QString::fromUtf8(kRefusalRights));
        openAsMember();
    }

    struct Refusal {
        QString english;
        QString greek;
    };
    // Renders one error twice, in the default language and in Greek. The English text carries a
    // "Bad state: " prefix that the Greek one lacks. A task that never ends yields "did not
    // finish", so the comparison fails with a readable text instead of using an error that is not
    // there yet.
    template <typename T> static Refusal refusalOf(QCoro::Task<T> task)
    {
        auto probe = startTask(std::move(task));
        if (!waitUntil([&] { return probe->done; }))
            return {QStringLiteral("did not finish"), QStringLiteral("did not finish")};
        return {errorTextOf(probe->error), errorTextOf(probe->error, QStringLiteral("el"))};
    }

    // The announced change names maintenance_tasks whatever the body does, even in the case that
    // writes to owner_companies. That refusal therefore follows from the statement, not from the
    // announcement.
    QCoro::Task<> write(std::function<void(Database&)> body)
    {
        return shared->records().write(RecordsChanged{{QStringLiteral("maintenance_tasks")}, 1},
                                       BackupPolicy::RequestBackup, std::move(body));
    }
    // The statement has no WHERE and touches every task, which is the single one from the setup.
    // The lambda keeps the pointer and not the text, so callers pass string literals.
    QCoro::Task<> describeTask(const char* notes)
    {
        return write([notes](Database& db) {
            db.execute(QStringLiteral("UPDATE maintenance_tasks SET description_en = ?"), {QString::fromUtf8(notes)});
        });
    }
    // Reads the boat as the open copy has it and changes only the name. The read finishes before
    // the update task is created, so a refusal seen by the caller comes from the update.
    QCoro::Task<int> saveBoat(const QString& name)
    {
        Row row = test::taskResult(BoatRecords::getBoat(shared->records(), 1)).value().toMap();
        row.set(QStringLiteral("name"), SqlValue(name));
        return BoatRecords::updateBoat(shared->records(), Boat::fromMap(row));
    }

    // Counts commits that reached the server, so an unchanged number shows that a set was refused
    // locally.
    int commitsSent() { return server().requestLog().filter(QStringLiteral("commitRecords")).size(); }
};

} // namespace

// Every refusal a member meets in a shared boat, as an English and a Greek screen show it: the
// crew function's own reason stays whole on both, the refusals with one wording (Greek or English)
// read the same on both, and those with a pair show their own language. The cases run in this order on one
// boat, each from the state the one before left.
TEST_F(SharedBoatRefusalsTest, EachRefusalKeepsItsReasonOnAGreekScreen)
{
    // The actions take the fixture as a parameter, so the table is built before any of them runs
    // and the loop below decides when the state changes.
    const struct {
        const char* label;
        std::function<Refusal(SharedBoatRefusalsTest&)> act;
        const char* english;
        const char* greek;
    } cases[] = {
        {"the crew function refuses a stale profile",
         [](SharedBoatRefusalsTest& t) {
             // The owner publishes a new profile while the member's boat stays open on the old
             // one. The member then saves from that outdated copy, which the crew function
             // refuses. Signing back in as the member matters, since another account would bring a
             // different refusal.
             t.signIn(kSharedOwner);
             t.crew(QStringLiteral("publishProfile"), sharedObject({{"profile", sharedObject({{"flag", "MT"}})}}));
             t.signIn(kSharedMember);
             return refusalOf(t.saveBoat(QStringLiteral("Αύρα ΙΙ")));
         },
         "Bad state: This record changed. Refresh the shared boat.", "This record changed. Refresh the shared boat."},
        {"a delete without the right",
         [](SharedBoatRefusalsTest& t) { return refusalOf(t.write([](Database& db) { db.execute(QStringLiteral("DELETE FROM maintenance_tasks")); })); },
         "Bad state: Δεν επιτρέπεται αυτή η ενέργεια.", "Δεν επιτρέπεται αυτή η ενέργεια."},
        {"more changes than one set may carry",
         [](SharedBoatRefusalsTest& t) {
             const int before = t.commitsSent();
             const Refusal refusal = refusalOf(t.write([](Database& db) {
                 // 1001 inserts are one more than a set may carry. The task_key runs from bulk-0
                 // to bulk-1000, so no two rows share a key.
                 for (int i = 0; i < 1001; ++i)
                     db.execute(QStringLiteral("INSERT INTO maintenance_tasks (boat_id, category, task_key, name_el, name_en, role_el,"
                                               " role_en, created_at) VALUES (1, 'engine', ?, 'Λάδια', 'Oil', 'Μηχανικός', 'Engineer',"
                                               " '2026-05-01T10:00:00.000')"),
                                {QStringLiteral("bulk-%1").arg(i)});
             }));
             EXPECT_EQ(t.commitsSent(), before) << "nothing is sent";
             // Only the task from the setup is left, so the refused inserts were undone in the
             // local copy as well.
             EXPECT_EQ(t.count(QStringLiteral("maintenance_tasks")), 1);
             EXPECT_FALSE(t.shared->stale()) << "the crew function never saw it";
             return refusal;
         },
         "Bad state: At most 1000 changes can be committed at once.", "Έως 1000 αλλαγές μπορούν να αποθηκευτούν με μία φορά."},
        {"a write after a commit that failed",
         [](SharedBoatRefusalsTest& t) {
             // The injected answer makes the first commit fail with a reason of the server's own,
             // and that reason shows unchanged on the Greek screen. After the failure the boat
             // refuses the second write itself until it is refreshed.
             t.server().service().faults().answerNext(t.crewFunction(), 503, R"({"error":{"message":"Workspace store offline."}})");
             const Refusal failed = refusalOf(t.describeTask("first"));
             EXPECT_EQ(failed.greek, QStringLiteral("Workspace store offline."));
             return refusalOf(t.describeTask("second"));
         },
         "Bad state: Ανανέωσε τα κοινά δεδομένα πριν αποθηκεύσεις ξανά.", "Ανανέωσε τα κοινά δεδομένα πριν αποθηκεύσεις ξανά."},
        {"a boat edit without the right",
         [](SharedBoatRefusalsTest& t) {
             t.setMemberRights(QStringLiteral(R"({"maintenance.read":true,"configuration.read":true})"));
             // The refresh does two things: it ends the block left by the failed commit of the
             // case before, and it loads the reduced rights. Without it the edit would meet the
             // wrong refusal.
             EXPECT_EQ(sharedOutcome(t.shared->refresh()), QString());
             return refusalOf(t.saveBoat(QStringLiteral("Αύρα ΙΙ")));
         },
         "Bad state: Δεν επιτρέπεται η επεξεργασία σκάφους.", "Δεν επιτρέπεται η επεξεργασία σκάφους."},
        {"another account signed in",
         [](SharedBoatRefusalsTest& t) {
             // The boat was opened for the member, so a refresh under another account is refused.
             // The member then signs in again and refreshes successfully, which leaves a usable
             // boat for the cases that follow.
             t.signIn(kSharedStranger);
             const Refusal refusal = refusalOf(t.shared->refresh());
             t.signIn(kSharedMember);
             EXPECT_EQ(sharedOutcome(t.shared->refresh()), QString());
             return refusal;
         },
         "Bad state: Ο λογαριασμός άλλαξε. Άνοιξε ξανά το σκάφος.", "Ο λογαριασμός άλλαξε. Άνοιξε ξανά το σκάφος."},
        {"the crew function refuses without a reason",
         [](SharedBoatRefusalsTest& t) {
             // The answer has a status but no message, so the general wording is used. This call
             // goes straight to the service, without the shared boat in between.
             t.server().service().faults().answerNext(t.crewFunction(), 403, R"({"error":{"status":"PERMISSION_DENIED"}})");
             return refusalOf(CrewAccessService::instance().call(QStringLiteral("listBoats")));
         },
         "Bad state: Crew request failed.", "Crew request failed."},
        {"a write to a section the shared boat does not hold",
         [](SharedBoatRefusalsTest& t) {
             return refusalOf(t.write([](Database& db) { db.execute(QStringLiteral("INSERT INTO owner_companies (name) VALUES ('x')")); }));
         },
         "Bad state: This account section is not part of the shared boat.", "This account section is not part of the shared boat."},
        {"a new boat inside the shared boat",
         [](SharedBoatRefusalsTest& t) {
             // Unlike editing the existing boat, inserting one is refused with the same wording as
             // a write to a foreign section.
             return refusalOf(BoatRecords::insertBoat(t.shared->records(), test::sampleBoat(QStringLiteral("Γαλήνη"))));
         },
         "Bad state: This account section is not part of the shared boat.", "This account section is not part of the shared boat."},
        {"the owner's crew preview",
         [](SharedBoatRefusalsTest& t) {
             t.signIn(kSharedOwner);
             // Opening with the member's uid while the owner is signed in gives the preview. Even
             // writing the boat back unchanged is refused there.
             SharedBoatDatabase preview(t.workspaceId, t.memberUid);
             EXPECT_EQ(sharedOutcome(preview.open()), QString());
             const Boat boat = test::taskResult(BoatRecords::getBoat(preview.records(), 1)).value();
             const Refusal refusal = refusalOf(BoatRecords::updateBoat(preview.records(), boat));
             // The preview is closed while the owner is still signed in, and only then does the
             // member's session return for the end of the test.
             taskResult(preview.close());
             t.signIn(kSharedMember);
             return refusal;
         },
         "Bad state: Crew preview is read-only.", "Crew preview is read-only."},
    };
    // Expectations rather than assertions are used, so a wrong text in one case does not keep the
    // later ones from running. The trace label tells which case a failure belongs to.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Refusal refusal = c.act(*this);
        EXPECT_EQ(refusal.english, QString::fromUtf8(c.english));
        EXPECT_EQ(refusal.greek, QString::fromUtf8(c.greek));
    }
}

// Once the owner removed the member, every action of the member's open boat says so, in the
// screen's language, and nothing of the boat is left to read.
TEST_F(SharedBoatRefusalsTest, ARemovedMemberIsToldTheAccessWasRevokedWhereverHeActs)
{
    // The owner revokes the membership while the member's boat stays open, so the boat learns of
    // it only from its next action.
    signIn(kSharedOwner);
    crew(QStringLiteral("revokeMember"), sharedObject({{"memberId", memberUid}, {"revision", 1}}));
    signIn(kSharedMember);

    const Refusal revoked{QStringLiteral("Bad state: Your access was revoked."),
                          QStringLiteral("Η πρόσβασή σου ανακλήθηκε.")};
    // Writes that reach the crew function, counted there.
    std::atomic<int> sent = 0;
    // Arms one counter per write operation, for the next matching request only. That is why it is
    // called again before each action.
    const auto watchWrites = [&] {
        for (const char* op : {"commitRecords", "updateProfile"})
            server().service().faults().afterNext(
                cloud::FaultTarget(server().functionsHost().toStdString(), "/crewAccess", {}, op), [&sent] { ++sent; });
    };
    // The order counts. Saving the boat comes first and is the one write that goes out; its
    // refusal shows that the access is gone, so saving the task is stopped locally and the
    // expected count drops from 1 to 0.
    const struct {
        const char* label;
        std::function<Refusal(SharedBoatRefusalsTest&)> act;
    } actions[] = {
        {"saving the boat", [](SharedBoatRefusalsTest& t) { return refusalOf(t.saveBoat(QStringLiteral("Αύρα ΙΙ"))); }},
        {"saving a task", [](SharedBoatRefusalsTest& t) { return refusalOf(t.describeTask("after")); }},
        {"refreshing", [](SharedBoatRefusalsTest& t) { return refusalOf(t.shared->refresh()); }},
    };
    for (const auto& action : actions) {
        SCOPED_TRACE(action.label);
        // Removes counters the previous action did not use up, then arms new ones and starts from
        // zero, so the count belongs to this action alone.
        server().service().faults().clear();
        watchWrites();
        sent = 0;
        const Refusal refusal = action.act(*this);
        EXPECT_EQ(refusal.english, revoked.english);
        EXPECT_EQ(refusal.greek, revoked.greek);
        // Once the first refusal showed the workspace gone, no write goes out for it.
        EXPECT_EQ(sent, QLatin1String(action.label) == QLatin1String("saving the boat") ? 1 : 0);
    }
    // The remaining counters refer to a local variable and would also react to later requests, so
    // they are dropped here.
    server().service().faults().clear();
    // The local copy is emptied along with the access: the task from the setup is gone and the
    // read right no longer holds.
    EXPECT_EQ(count(QStringLiteral("maintenance_tasks")), 0);
    EXPECT_FALSE(shared->can(QStringLiteral("maintenance"), QStringLiteral("read")));

    // The owner's deleted workspace reads the same; a refusal of a boat still listed keeps its own.
    signIn(kSharedOwner);
    // Opened without a member uid, this is the owner's own view of the workspace and not a
    // preview.
    auto owned = std::make_unique<SharedBoatDatabase>(workspaceId);
    ASSERT_EQ(sharedOutcome(owned->open()), QString());
    // A failure while the workspace still exists keeps its own reason. Only after deleteBoat does
    // the same refresh report revoked access, so an outage is not mistaken for a removal.
    server().service().faults().answerNext(crewFunction(), 503, R"({"error":{"message":"Workspace store offline."}})");
    EXPECT_EQ(sharedOutcome(owned->refresh()), QStringLiteral("Bad state: Workspace store offline."));
    crew(QStringLiteral("deleteBoat"), JsonValue::object());
    EXPECT_EQ(sharedOutcome(owned->refresh()), revoked.english);
    taskResult(owned->close());
    signIn(kSharedMember);
}

// A refusal of the crew function may come from rights the owner changed meanwhile: the boat reads
// them again and says so only when they changed, and the refusal stands either way. What the
// boat refuses itself reads nothing.
TEST_F(SharedBoatRefusalsTest, ARefusedWriteReadsTheRightsAgainAndTellsOnlyAChange)
{
    auto ops = std::make_shared<QStringList>();
    // Notes the name of the operation before passing the call on to the real service, so the list
    // shows the order in which the boat made its calls. The name is copied into the list first
    // because it is moved away afterwards.
    shared->setCrewCallForTesting([ops](QString op, JsonValue arguments) {
        ops->append(op);
        return CrewAccessService::instance().call(std::move(op), std::move(arguments));
    });
    int told = 0;
    shared->setRightsChanged([&told] { ++told; });
    // Preparation and action are separate so that calls made while preparing, such as the refresh
    // in the last case, can be left out of the count.
    const struct {
        const char* label;
        std::function<void(SharedBoatRefusalsTest&)> arrange;
        std::function<QCoro::Task<>(SharedBoatRefusalsTest&)> act;
        const char* refusal;
        QStringList ops;
        int told;
    } cases[] = {
        {"refused by the boat itself",
         [](SharedBoatRefusalsTest&) {},
         [](SharedBoatRefusalsTest& t) {
             return t.write([](Database& db) { db.execute(QStringLiteral("DELETE FROM maintenance_tasks")); });
         },
         "Bad state: Δεν επιτρέπεται αυτή η ενέργεια.", {}, 0},
        {"refused by the crew function, the rights as they were",
         [](SharedBoatRefusalsTest& t) {
             // The commit fails, and the boat then asks for listBoats and getSharedBoat to read
             // its rights again. They are the same as before, so nobody is told.
             t.server().service().faults().answerNext(t.crewFunction(), 503,
                                                      R"({"error":{"message":"Workspace store offline."}})");
         },
         [](SharedBoatRefusalsTest& t) { return t.describeTask("first"); },
         "Bad state: Workspace store offline.", {"commitRecords", "listBoats", "getSharedBoat"}, 0},
        {"refused by the crew function after the owner took the edit right",
         [](SharedBoatRefusalsTest& t) {
             // The failed commit of the case before blocks further writes until a refresh, so that
             // comes first. The rights are reduced only afterwards, which leaves the open boat
             // believing it may still edit: the write goes out and the crew function refuses it.
             EXPECT_EQ(sharedOutcome(t.shared->refresh()), QString());
             t.setMemberRights(QStringLiteral(R"({"maintenance.read":true,"configuration.read":true})"));
         },
         [](SharedBoatRefusalsTest& t) { return t.describeTask("second"); },
         "Bad state: This needs the maintenance.update permission.", {"commitRecords", "listBoats", "getSharedBoat"},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        c.arrange(*this);
        // Cleared after the preparation and before the action, so both records hold only what the
        // refused write caused.
        ops->clear();
        told = 0;
        // The original refusal is still what the caller gets, even when reading the rights again
        // brought a change.
        EXPECT_EQ(sharedOutcome(c.act(*this)), QString::fromUtf8(c.refusal));
        EXPECT_EQ(*ops, c.ops);
        EXPECT_EQ(told, c.told);
    }
    // The rights read after the last refusal are in force at once, without another refresh:
    // editing is gone while reading remains.
    EXPECT_FALSE(shared->can(QStringLiteral("maintenance"), QStringLiteral("update")));
    EXPECT_TRUE(shared->can(QStringLiteral("maintenance"), QStringLiteral("read")));
}
