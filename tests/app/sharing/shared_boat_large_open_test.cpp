/*
 * Opens and refreshes a shared boat of ten thousand tasks and checks that the member's projection
 * holds them all each time. The owner first commits the tasks in ten sets of a thousand, then the
 * member opens the boat with the long wait of the fixture. The times are printed for information
 * and nothing is asserted on them.
 */
#include "app/sharing/shared_boat_database.h"
#include "app/store/database.h"
#include "tests/app/sharing/shared_boat_fixture.h"
#include "tests/support/task_result.h"

#include <chrono>
#include <cstdio>

using namespace pelorin;
using namespace pelorin::test;

namespace {

class SharedBoatLargeOpenTest : public test::SharedBoatFixture { };

} // namespace

// The server writes a large listing out as it reads it; the member's projection takes it whole,
// on opening and on every refresh, as it takes a small one.
TEST_F(SharedBoatLargeOpenTest, ABoatOfTenThousandRecordsOpensAndRefreshesWhole)
{
    for (int set = 0; set < 10; ++set) {
        JsonValue changes = JsonValue::array();
        for (int i = 0; i < 1000; ++i) {
            // Numbers run on across the sets: set 9 with i = 999 gives task-9999, the last key and
            // the one looked up below.
            const QString key = QStringLiteral("task-%1").arg(set * 1000 + i);
            JsonValue task = sharedTask("oil");
            // The key doubles as the request id of the create, so both are unique across all sets.
            task.insert(QStringLiteral("task_key"), key);
            changes.append(sharedCreate("maintenance_tasks", key, task));
        }
        crew(QStringLiteral("commitRecords"),
             sharedObject({{"requestId", QStringLiteral("set-%1").arg(set)}, {"changes", changes}}));
    }
    const auto started = std::chrono::steady_clock::now();
    // The measured time includes the member's sign-in, which openAsMember does first.
    openAsMember(kLargeWaitMs);
    const auto opened = std::chrono::steady_clock::now();
    EXPECT_EQ(count(QStringLiteral("maintenance_tasks")), 10000);
    EXPECT_EQ(projection()
                  .scalar(QStringLiteral("SELECT task_key FROM maintenance_tasks WHERE task_key = 'task-9999'"))
                  .toText(),
              QStringLiteral("task-9999"));
    // Nothing changed on the server in between, so the refresh must leave the same number of rows,
    // neither doubled nor cut short.
    ASSERT_EQ(sharedOutcome(shared->refresh(), kLargeWaitMs), QString());
    EXPECT_EQ(count(QStringLiteral("maintenance_tasks")), 10000);
    std::fprintf(
        stderr, "open of 10,000 records: %lld ms, refresh: %lld ms\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(opened - started).count()),
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - opened).count()));
}
