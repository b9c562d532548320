/*
 * Checks that an export reads a shared table to its end and keeps the records in order. The
 * records go straight into the server's store, then the export runs as the owner, whom the
 * fixture's SetUp leaves signed in, and its sections are compared with what was seeded.
 */
#include "app/crew/crew_access_service.h"
#include "app/sharing/shared_boat_export.h"
#include "app/store/database.h"
#include "tests/app/sharing/shared_boat_fixture.h"
#include "tests/support/task_result.h"

using namespace pelorin;
using namespace pelorin::test;

namespace {

class SharedBoatExportTest : public test::SharedBoatFixture {
protected:
    // count records of the table in the owner's workspace, put straight into the store.
    void seed(const char* table, int count)
    {
        server().service().store().inTransaction([&](Database& db) {
            // The number in the id is padded to 40 digits, so ids sort as text in the order of n:
            // the one ending in 0009 comes before the one ending in 0010.
            db.execute(QStringLiteral(
                           "WITH RECURSIVE copies(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM copies WHERE n < ?)"
                           " INSERT INTO crew_records (workspace_id, table_key, id, revision, data)"
                           " SELECT ?, ?, printf('r_%040d', n), 1, json_object('task_key', 'task-' || n) FROM copies"),
                       {qint64(count), workspaceId, QString::fromLatin1(table)});
        });
    }
};

} // namespace

// A table of more records than the function answers at once is exported whole, in its order.
TEST_F(SharedBoatExportTest, EveryPageOfATableIsExported)
{
    seed("maintenance_tasks", 2300);
    const JsonValue sections = taskResult(
        exportSharedSections(CrewAccessService::instance(), workspaceId,
                             {sharedObject({{"key", "maintenance_tasks"}}), sharedObject({{"key", "fuel_records"}})}));
    const JsonValue tasks = sections.value(QStringLiteral("maintenance_tasks"));
    ASSERT_EQ(tasks.size(), 2300);
    for (qsizetype i = 0; i < tasks.size(); ++i)
        ASSERT_EQ(tasks.at(i).value(QStringLiteral("data")).value(QStringLiteral("task_key")).toString(),
                  QStringLiteral("task-%1").arg(i + 1));
    // A requested table without records still has its section, an empty array rather than a
    // missing key.
    EXPECT_EQ(sections.value(QStringLiteral("fuel_records")), JsonValue::array());
}
