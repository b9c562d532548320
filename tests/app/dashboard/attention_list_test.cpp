/*
 * Feeds hand-made document, medical and service task rows to the attention summary and checks
 * which ones are listed, how they are counted, worded and ordered. The rows pass through
 * fromRows() first, so the tests also cover how null, malformed and differently typed column
 * values are read. Every test that depends on dates passes in the same fixed day as today. The
 * last test covers the filter helpers, which need no summary.
 */
#include "app/dashboard/attention_list.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// Expiry dates are built relative to this day and it is also passed in as today, so results don't
// depend on the clock.
const QDate attentionToday(2026, 3, 10);

// The expiry is a raw column value, so a test can pass null or broken text as well as a date. No
// name column is set, so the label has to be derived from the code.
Row documentDue(const QString& code, const SqlValue& expiry, const SqlValue& noExpiry = SqlValue(qint64(0)))
{
    return Row{{"code", code}, {"expiry_date", expiry}, {"no_expiry", noExpiry}};
}

// Negative values lie in the past: -1 gives 2026-03-09 and 31 gives 2026-04-10.
QString isoIn(int days)
{
    return attentionToday.addDays(days).toString(Qt::ISODate);
}

// Fields not set here keep their defaults, including medical and tasks. The 30-day limit checked
// below therefore holds without a window being passed in.
AttentionSummary summarizeDocuments(Rows documents, const QString& language = QStringLiteral("en"))
{
    AttentionInput input;
    input.documents = ExpiringRecord::fromRows(documents);
    input.today = attentionToday;
    input.language = language;
    return attention_list::summarize(input);
}

} // namespace

// Both edges of the window are tested from each side: 30 days ahead is listed and 31 is not, while
// the day of expiry itself still counts as expiring and the day after it as expired.
TEST(AttentionListTest, ExpiryWindowBoundaries)
{
    const struct {
        int days;
        const char* type; // empty: neither listed nor counted
        const char* subtitle;
    } cases[] = {
        {30, "expiring", "Expires in 30 days"},
        {31, "", ""},
        {0, "expiring", "Expires today"},
        {-1, "expired", "Expired 1 days ago"},
    };
    for (const auto& c : cases) {
        const AttentionSummary summary = summarizeDocuments({documentDue("insurance", isoIn(c.days))});
        // An empty type string starts with its terminating zero, which marks the case as one that
        // must not be listed.
        const bool listed = *c.type != 0;
        ASSERT_EQ(summary.items.size(), listed ? 1u : 0u) << c.days;
        // The counters are checked apart from the list, so a record that is counted but not
        // listed, or the reverse, fails here.
        EXPECT_EQ(summary.expired + summary.expiring, listed ? 1 : 0) << c.days;
        if (listed) {
            EXPECT_EQ(summary.items[0].type, c.type) << c.days;
            EXPECT_EQ(summary.items[0].subtitle, c.subtitle) << c.days;
            EXPECT_EQ(summary.items[0].label, "Insurance Policy");
            EXPECT_EQ(summary.items[0].itemType, "document");
        }
    }
    EXPECT_EQ(summarizeDocuments({documentDue("insurance", isoIn(-1))}, QStringLiteral("el")).items[0].subtitle,
              "Έληξε πριν 1 ημέρες");
}

// Of the six rows, the null expiry and 30 February are the two invalid ones. A time after the date
// is tolerated, so the third row expires today. The two insurance rows have expiry switched off,
// once as the integer 1 and once as text, and are neither listed nor counted as invalid. The last
// has an unknown code, which then serves as its own label.
TEST(AttentionListTest, UnreadableAndSwitchedOffExpiries)
{
    const AttentionSummary summary = summarizeDocuments({
        documentDue("tepai", SqlValue()),
        documentDue("tepai", QStringLiteral("2025-02-30")),
        documentDue("tepai", QStringLiteral("2026-03-10 10:30")),
        documentDue("insurance", SqlValue(), SqlValue(qint64(1))),
        documentDue("insurance", SqlValue(), SqlValue(QStringLiteral("1"))),
        documentDue("custom_key", isoIn(5)),
    });
    EXPECT_EQ(summary.invalidExpiry, 2);
    ASSERT_EQ(summary.items.size(), 2u);
    EXPECT_EQ(summary.items[0].subtitle, "Expires today");
    EXPECT_EQ(summary.items[1].label, "custom_key");
}

// The bandage has no expiry, which adds to the invalid count, yet it is still listed as a
// shortage. The gauze expires in 100 days, outside the window, so it appears for its quantity
// alone: 3 required minus 2.5 on board leaves 0.5. Its empty English name falls back to the Greek
// one. A task status matches in either case, and "ok" and "never" are not listed, which leaves two
// shortages and two tasks.
TEST(AttentionListTest, MedicalShortagesAndTasks)
{
    AttentionInput input;
    input.today = attentionToday;
    input.language = QStringLiteral("en");
    input.medical = ExpiringRecord::fromRows({
        Row{{"code", "bandage"},
            {"expiry_date", SqlValue()},
            {"quantity", 0},
            {"required_quantity", 2},
            {"name_el", "Επίδεσμος"},
            {"name_en", "Bandage"}},
        Row{{"code", "gauze"},
            {"expiry_date", isoIn(100)},
            {"quantity", 2.5},
            {"required_quantity", 3},
            {"name_el", "Γάζα"},
            {"name_en", ""}},
    });
    input.tasks = ServiceTaskStatus::fromRows({
        Row{{"task_key", "oil"}, {"name_el", "Λάδια"}, {"name_en", "Oil"}, {"status", "soon"}, {"days_left", 2}},
        Row{{"task_key", "belts"},
            {"name_el", "Ιμάντες"},
            {"name_en", "Belts"},
            {"status", "OVERDUE"},
            {"days_left", -3.0}},
        Row{{"task_key", "hull"}, {"name_el", "Γάστρα"}, {"name_en", "Hull"}, {"status", "ok"}, {"days_left", 50}},
        Row{{"task_key", "log"}, {"name_en", "Log"}, {"status", "never"}},
    });
    const AttentionSummary summary = attention_list::summarize(input);
    EXPECT_EQ(summary.invalidExpiry, 1);
    EXPECT_EQ(summary.shortage, 2);
    EXPECT_EQ(summary.service, 2);
    EXPECT_TRUE(summary.quantitiesComplete);
    ASSERT_EQ(summary.items.size(), 4u);
    // The -3.0 days left are shown as a positive whole number of days overdue.
    EXPECT_EQ(summary.items[0].subtitle, "Overdue service · 3 days overdue");
    EXPECT_EQ(summary.items[0].type, "service_overdue");
    EXPECT_EQ(summary.items[1].subtitle, "On board: 0 / 2 · Missing 2");
    EXPECT_EQ(summary.items[1].label, "Bandage");
    EXPECT_EQ(summary.items[2].subtitle, "On board: 2.5 / 3 · Missing 0.5");
    EXPECT_EQ(summary.items[2].label, "Γάζα");
    EXPECT_EQ(summary.items[3].subtitle, "Service due soon · in 2 days");
    EXPECT_EQ(summary.items[3].code, "oil");

    // One quantity that can't be read as a number is enough to make the quantities incomplete.
    input.medical.push_back(ExpiringRecord::fromRow(Row{{"code", "x"}, {"quantity", "abc"}, {"required_quantity", 1}}));
    EXPECT_FALSE(attention_list::summarize(input).quantitiesComplete);
    // An empty medical list also counts as incomplete, so the flag doesn't hold merely because no
    // row was bad.
    input.medical.clear();
    EXPECT_FALSE(attention_list::summarize(input).quantitiesComplete);
}

// The expired documents come first, the one 5 days past before the two that are 2 days past, and
// those two are settled by label, "Certificate" before "Insurance". Then follow the overdue task,
// the shortage and the document still to expire. The input order differs on purpose, and the
// shortage's expiry 200 days ahead keeps it from being listed a second time.
TEST(AttentionListTest, OrderIsRankThenDaysThenLabel)
{
    AttentionInput input;
    input.today = attentionToday;
    input.language = QStringLiteral("en");
    input.documents = ExpiringRecord::fromRows({documentDue("tepai", isoIn(3)), documentDue("nationality", isoIn(-2)),
                                                documentDue("insurance", isoIn(-2)),
                                                documentDue("e_registry", isoIn(-5))});
    input.medical = ExpiringRecord::fromRows({Row{{"code", "m"},
                                                  {"expiry_date", isoIn(200)},
                                                  {"quantity", 0},
                                                  {"required_quantity", 1},
                                                  {"name_en", "Aspirin"}}});
    input.tasks = ServiceTaskStatus::fromRows({Row{{"task_key", "t1"}, {"name_en", "Zinc"}, {"status", "overdue"}}});
    QStringList labels;
    for (const AttentionItem& item : attention_list::summarize(input).items)
        labels << item.label;
    EXPECT_EQ(labels,
              (QStringList{"e-Registry Registration", "Certificate of Nationality", "Insurance Policy", "Zinc",
                           "Aspirin", "TEPAI"}));
}

TEST(AttentionListTest, FiltersAndHeadings)
{
    const AttentionItem overdue{"service_overdue", "a", "", std::nullopt, "k", "service"};
    const AttentionItem expired{"expired", "b", "", -1.0, "k", "document"};
    // The "service" filter matches by more than equality, since this item's type is
    // "service_overdue". A missing filter, tested below, lets an item through.
    EXPECT_TRUE(attention_list::matchesFilter(overdue, QStringLiteral("service")));
    EXPECT_FALSE(attention_list::matchesFilter(expired, QStringLiteral("service")));
    EXPECT_TRUE(attention_list::matchesFilter(expired, QStringLiteral("expired")));
    EXPECT_TRUE(attention_list::matchesFilter(expired, std::nullopt));
    // Choosing the filter that is already active clears it; choosing one while none is active sets
    // it.
    EXPECT_EQ(attention_list::toggledFilter(QStringLiteral("expired"), QStringLiteral("expired")), std::nullopt);
    EXPECT_EQ(attention_list::toggledFilter(std::nullopt, QStringLiteral("shortage")), QStringLiteral("shortage"));
    // The number of days goes into the heading for expiring items, whereas the service heading
    // below shows no trace of the 30 passed in.
    EXPECT_EQ(attention_list::filterLabel(QStringLiteral("expiring"), 60, QStringLiteral("el")),
              "Λήξεις εντός 60 ημερών");
    EXPECT_EQ(attention_list::filterLabel(QStringLiteral("service"), 30, QStringLiteral("en")),
              "Upcoming and overdue service");
}
