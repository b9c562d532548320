/*
 * Sets up a boat shared between an owner and a crew member on a test cloud server, with builders
 * for the JSON that tests send to it. SetUp signs both accounts in, creates the workspace as the
 * owner and writes the membership into the server's store. Tests then change records as the owner
 * through crew or commit, and call openAsMember to open the member's local projection. From that
 * call on the member is the one signed in, so later crew calls run with the member's rights.
 */
#pragma once

#include "app/account/current_user.h"
#include "app/core/errors.h"
#include "app/crew/crew_access_service.h"
#include "app/sharing/shared_boat_database.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/support/task_result.h"

#include <QCryptographicHash>
#include <functional>

#include <gtest/gtest.h>

namespace pelorin::test {

// Owner A's workspace with member B (crew, the rights below), both signed in on pelorin-cloud,
// and B's shared boat once opened.

inline const QString kSharedOwner = QStringLiteral("owner@example.com");
inline const QString kSharedMember = QStringLiteral("member@example.com");
inline const QString kSharedStranger = QStringLiteral("stranger@example.com");

// Kept as JSON text because it goes unchanged into the permissions column. It grants no fuel
// right, and update only for maintenance and configuration.
inline const char* const kSharedMemberRights
    = R"({"maintenance.read":true,"maintenance.update":true,"inventory.read":true,)"
      R"("documents.read":true,"configuration.read":true,"configuration.update":true})";

// Builds an object from key and value pairs in the order given. Keys are read as UTF-8.
inline JsonValue sharedObject(std::initializer_list<std::pair<const char*, JsonValue>> members)
{
    JsonValue value = JsonValue::object();
    for (const auto& [key, member] : members)
        value.insert(QString::fromUtf8(key), member);
    return value;
}

inline JsonValue sharedList(std::initializer_list<JsonValue> items)
{
    JsonValue value = JsonValue::array();
    for (const JsonValue& item : items)
        value.append(item);
    return value;
}

// Works out a record's id from the request id that created it: r_ and the first 40 hex digits of
// the SHA-256, which is 20 of its 32 bytes. The same request id gives the same record id, so a
// test can name a record without keeping the server's answer.
inline QString sharedIdOf(const QString& requestId)
{
    return QStringLiteral("r_")
        + QString::fromLatin1(
               QCryptographicHash::hash(requestId.toUtf8(), QCryptographicHash::Sha256).toHex().left(40));
}

// One create entry for a change set. The request id belongs to this entry and is separate from the
// request id of the set that carries it.
inline JsonValue sharedCreate(const char* table, const QString& requestId, JsonValue data)
{
    return sharedObject({{"table", table}, {"action", "create"}, {"requestId", requestId}, {"data", std::move(data)}});
}

// A task with every field the projection's table requires.
inline JsonValue sharedTask(const char* key)
{
    return sharedObject({{"category", "engine"},
                         {"task_key", key},
                         {"name_el", "Λάδια"},
                         {"name_en", "Oil"},
                         {"role_el", "Μηχανικός"},
                         {"role_en", "Engineer"}});
}

// A movement that takes one unit out and leaves one, so the figures fit an item that held two.
inline JsonValue sharedMovement(const QString& itemId, const char* notes)
{
    return sharedObject({{"item_id", itemId},
                         {"movement_type", "out"},
                         {"quantity_change", -1.0},
                         {"quantity_after", 1.0},
                         {"movement_date", "2026-05-01"},
                         {"notes", notes}});
}

inline JsonValue sharedHydraulic(const char* type)
{
    return sharedObject({{"system_type", type}, {"display_name_el", "Μονάδα"}, {"display_name_en", "Unit"}});
}

// The wait for work on a boat of thousands of records, a size check rather than a speed check: an
// unoptimised build takes about 3 s to open or refresh 10,000, and far longer beside a full run.
constexpr int kLargeWaitMs = 60000;

// The error text of a finished task, "" for success; "did not finish" when it hung.
template <typename T> QString sharedOutcome(QCoro::Task<T> task, int timeoutMs = 5000)
{
    // The task runs while waitUntil waits, and the probe receives its end. A task that fails and
    // one that hangs thus give different texts, and one string comparison covers both.
    auto probe = startTask(std::move(task));
    if (!waitUntil([&] { return probe->done; }, timeoutMs))
        return QStringLiteral("did not finish");
    return errorTextOf(probe->error);
}

class SharedBoatFixture : public CloudFixture {
public:
    void SetUp() override
    {
        CloudFixture::SetUp();
        // The member signs in first, only to obtain a uid. The owner signs in last, because
        // createBoat below has to run as the owner.
        memberUid = signIn(kSharedMember).user->uid;
        signIn(kSharedOwner);
        // workspaceId is still empty during this call, so crew adds no boatId to the arguments.
        // The answer fills it, and later calls carry it.
        workspaceId = crew(QStringLiteral("createBoat"),
                           sharedObject({{"requestId", "local-boat-1"}, {"name", "Αύρα"}}))
                          .value(QStringLiteral("id"))
                          .toString();
        // The membership is written straight into the store, without an invitation and its
        // acceptance. It needs the uid and the workspace id, so it comes last.
        server().service().store().withDatabase([&](Database& db) {
            db.execute(QStringLiteral("INSERT INTO crew_members (workspace_id, uid, role, permissions, crew_title,"
                                      " custom_crew_title, created_ms) VALUES (?, ?, 'crew', ?, 'deckhand', NULL, 0)"),
                       {workspaceId, memberUid, QString::fromUtf8(kSharedMemberRights)});
        });
    }

    void TearDown() override
    {
        // The shared boat is closed and released before the base class tears down the cloud it was
        // opened on. A test that never opened it has nothing to close.
        if (shared)
            taskResult(shared->close());
        shared.reset();
        CloudFixture::TearDown();
    }

    // A crew operation of whoever is signed in; fails the test when refused.
    JsonValue crew(const QString& op, JsonValue arguments)
    {
        if (!workspaceId.isEmpty())
            arguments.insert(QStringLiteral("boatId"), workspaceId);
        auto probe = startTask(CrewAccessService::instance().call(op, arguments));
        // These checks don't end the method, since it must return a value. After a refused call
        // the caller receives a null JsonValue and the test is already marked as failed.
        EXPECT_TRUE(waitUntil([&] { return probe->done; }));
        EXPECT_EQ(errorTextOf(probe->error), QString()) << op.toStdString();
        return probe->value.value_or(JsonValue());
    }

    // The owner's change set; gives the answer's records.
    std::vector<JsonValue> commit(std::initializer_list<JsonValue> changes)
    {
        // The counter gives every set of a test its own request id, set-1, then set-2, so that two
        // commits aren't sent under the same id.
        const JsonValue answer = crew(
            QStringLiteral("commitRecords"),
            sharedObject({{"requestId", QStringLiteral("set-%1").arg(++sets)}, {"changes", sharedList(changes)}}));
        return answer.value(QStringLiteral("records")).items();
    }

    void setMemberRights(const QString& permissions)
    {
        // Replaces the whole permission text: a right left out of the argument is gone, not kept
        // from before.
        server().service().store().withDatabase([&](Database& db) {
            db.execute(QStringLiteral("UPDATE crew_members SET permissions = ? WHERE workspace_id = ? AND uid = ?"),
                       {permissions, workspaceId, memberUid});
        });
    }

    // Opens the boat as the member; fails the test when the open fails.
    void openAsMember(int timeoutMs = 5000)
    {
        // Signing in comes before the open, which is to run with the member's rights. The owner
        // must sign in again before making further changes.
        signIn(kSharedMember);
        shared = std::make_unique<SharedBoatDatabase>(workspaceId);
        ASSERT_EQ(sharedOutcome(shared->open(), timeoutMs), QString());
    }

    // Needs a boat opened by openAsMember; shared is null until then.
    Database& projection() { return *taskResult(shared->records().databaseForTesting()); }

    qint64 count(const QString& table)
    {
        // A table name can't be bound as a parameter, so it is quoted and joined into the
        // statement.
        return projection().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + Database::quoteIdentifier(table)).toInt();
    }

    // Rows of every shared table and the meter history.
    qint64 sharedRowCount()
    {
        qint64 rows = count(QStringLiteral("engine_meter_history"));
        for (const char* table : {"document_records", "maintenance_tasks", "inventory_items", "inventory_movements",
                                  "hydraulic_equipment", "fuel_records"})
            rows += count(QString::fromLatin1(table));
        return rows;
    }

    void addMeterReading()
    {
        // The exemption from the projection's write rule lasts as long as this object. It has to
        // be a named local, so that it still holds while the insert below runs.
        const ProjectionWriteRule::Scope exempt = shared->exemptForTesting();
        projection().execute(
            QStringLiteral("INSERT INTO engine_meter_history (boat_id, engine_key, engine_label, hours,"
                           " recorded_at) VALUES (1, 'port', 'Port', 120, '2026-05-01T10:00:00.000')"));
    }

    cloud::FaultTarget crewFunction() const
    {
        return cloud::FaultTarget(server().functionsHost().toStdString(), "/crewAccess");
    }

    QString memberUid;
    QString workspaceId;
    int sets = 0;
    // Null until openAsMember, and again after TearDown.
    std::unique_ptr<SharedBoatDatabase> shared;
};

} // namespace pelorin::test
