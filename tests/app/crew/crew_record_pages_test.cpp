/*
 * Runs crewRecordPages against a scripted call that hands out prepared pages and keeps the
 * arguments of each request. A row passes when the collected ids or the error text match, and when
 * the requests carried the right tokens. No server is involved.
 */
#include "app/core/errors.h"
#include "app/crew/crew_record_pages.h"
#include "tests/support/task_result.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <vector>

using namespace pelorin;

namespace {

class CrewRecordPagesTest : public test::TestEnvironment { };

// A null token leaves the key out of the page, while an empty but non-null one is written into it.
// Both forms must end a listing, so the difference has to be kept.
JsonValue crewPage(std::vector<int> ids, const QString& next)
{
    JsonValue records = JsonValue::array();
    for (int id : ids)
        records.append(JsonValue(JsonValue::Members{{QStringLiteral("id"), JsonValue(id)}}));
    JsonValue page(JsonValue::Members{{QStringLiteral("records"), records}});
    if (!next.isNull())
        page.insert(QStringLiteral("nextPageToken"), next);
    return page;
}

// The page is taken by value so that it lives in the coroutine's own frame, whenever the task is
// resumed.
QCoro::Task<JsonValue> crewPageTask(JsonValue page)
{
    co_return page;
}

} // namespace

// The pages a listing answers, each asked for with the token of the one before, in one list; a
// token that comes back, or a page without records, fails rather than passing for the whole.
TEST_F(CrewRecordPagesTest, EveryPageIsReadWithTheTokenOfTheOneBefore)
{
    // An empty error means that the row must succeed; ids is not looked at in the rows that fail.
    const struct {
        const char* label;
        std::vector<JsonValue> pages;
        std::vector<int> ids;
        QString error;
    } cases[] = {
        {"one page", {crewPage({1, 2}, {})}, {1, 2}, {}},
        {"three pages, an empty token ending them",
         {crewPage({1}, QStringLiteral("t1")), crewPage({}, QStringLiteral("t2")), crewPage({3}, QStringLiteral(""))},
         {1, 3},
         {}},
        {"a token that comes back",
         {crewPage({1}, QStringLiteral("t1")), crewPage({2}, QStringLiteral("t1"))},
         {},
         QStringLiteral("Bad state: The shared records repeated a page. Refresh again.")},
        {"a page without records", {JsonValue(JsonValue::Members{})}, {}, QStringLiteral("Expected a list of rows.")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        std::vector<JsonValue> sent;
        size_t next = 0;
        const CrewCall call = [&](QString op, JsonValue arguments) {
            EXPECT_EQ(op, QStringLiteral("listRecords"));
            sent.push_back(arguments);
            // at() throws when more pages are asked for than the row has, so a reader that does
            // not stop fails the row and cannot loop.
            return crewPageTask(row.pages.at(next++));
        };
        JsonValue arguments(JsonValue::Members{{QStringLiteral("boatId"), JsonValue("w-1")},
                                               {QStringLiteral("table"), JsonValue("maintenance_log")}});
        try {
            const JsonValue records = test::taskResult(crewRecordPages(call, QStringLiteral("listRecords"), arguments));
            EXPECT_TRUE(row.error.isEmpty());
            std::vector<int> ids;
            for (const JsonValue& record : records.items())
                ids.push_back(int(record.value(QStringLiteral("id")).toInt()));
            EXPECT_EQ(ids, row.ids);
        } catch (const AppError& error) {
            // Also catches a row that should have succeeded, since its expected error text is
            // empty.
            EXPECT_EQ(error.text(), row.error);
        }
        ASSERT_FALSE(sent.empty());
        EXPECT_FALSE(sent.front().contains(QStringLiteral("pageToken")));
        // Request i must carry the token from page i - 1. For three pages that is none, "t1",
        // "t2", and the middle page without records does not end the run. For the repeated token
        // it is none, "t1", and then no third request.
        for (size_t i = 1; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].value(QStringLiteral("pageToken")).toString(),
                      row.pages[i - 1].value(QStringLiteral("nextPageToken")).toString());
            // The other arguments have to go along with each later request, or the next page would
            // come from another listing.
            EXPECT_EQ(sent[i].value(QStringLiteral("table")).toString(), QStringLiteral("maintenance_log"));
        }
    }
}
