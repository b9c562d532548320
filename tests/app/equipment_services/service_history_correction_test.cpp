/*
 * Checks how correcting a recorded service visit carries through to the planned service it belongs
 * to, and how stored rows become form texts and back again. The fixture seeds one boat and one
 * planned service, and visits are added through ServiceRecords before ServiceHistoryCorrection
 * edits them. An edit travels from a database row to a ServiceHistoryEntry, through visit() to a
 * ServiceVisit and into correct(), after which the tests read both tables again. The other tests
 * build their values in place and check the parsing and display rules alone.
 */
#include "app/core/errors.h"
#include "app/equipment_services/service_history_correction.h"
#include "app/equipment_services/service_history_entry.h"
#include "app/equipment_services/service_records.h"
#include "app/store/database.h"
#include "tests/app/maintenance/maintenance_test.h"
#include "tests/support/qt_printers.h"
#include "tests/support/task_result.h"

#include <gtest/gtest.h>

using namespace pelorin;
using test::taskResult;

namespace {

class ServiceHistoryCorrectionTest : public test::MaintenanceTest {
protected:
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        boat = addBoat("Ναυσικά");
        // The last-service and contact columns are left out, so the values the tests later find in
        // them come from the recorded visits. The key 'oil' must match the one used in record()
        // and planned().
        db().execute("INSERT INTO service_records (boat_id, service_key, category, name_el, name_en, interval_months, "
                     "is_custom, updated_at) VALUES (?, 'oil', 'engine', 'Λάδια', 'Oil', 6, 0, 't')",
                     {boat});
    }

    // The hours also end the phone number, so a visit with 900 hours gets "+30 210 000900". That
    // makes each visit's contact distinct and shows which visit the planned service was filled
    // from. The returned id is the handle for entry() and correct().
    qint64 record(const char* date, qint64 hours, const char* company)
    {
        ServiceVisit v;
        v.serviceDate = QString::fromLatin1(date);
        v.serviceHours = hours;
        v.cost = 100.0;
        v.companyName = QString::fromUtf8(company);
        v.phone = QStringLiteral("+30 210 000") + QString::number(hours);
        return taskResult(ServiceRecords::addServiceHistory(service(), boat, v, "oil"));
    }

    // Taking front() without a check relies on SetUp() having inserted the 'oil' row. Each call
    // queries again, so a Row taken before a correction does not follow later changes.
    Row planned()
    {
        return db().query("SELECT * FROM service_records WHERE boat_id = ? AND service_key = 'oil'", {boat}).front();
    }

    // The id must belong to a stored entry, since front() has nothing to return for an empty
    // result.
    Row entry(qint64 id) { return db().query("SELECT * FROM service_history WHERE id = ?", {id}).front(); }

    qint64 boat = 0;
};

} // namespace

TEST_F(ServiceHistoryCorrectionTest, MovingTheNewestBackMakesTheOlderTheLastServiceContactIncluded)
{
    const qint64 older = record("2024-01-10", 900, "Older Co");
    const qint64 newer = record("2024-06-01", 1000, "Newer Co");
    // The form starts from the stored row, so hours, cost and contact go back unchanged and the
    // date is the only edit. The second date is a fallback that is not needed here, because the
    // stored date can be read.
    ServiceHistoryEntry form = ServiceHistoryEntry::fromRow(entry(newer), QDate(2025, 1, 1));
    form.date = QDate(2023, 12, 1);
    // Moving the visit from 2024-06-01 to 2023-12-01 puts it behind the one of 2024-01-10, so the
    // planned service has to be filled again from the other entry.
    taskResult(ServiceHistoryCorrection::correct(service(), boat, newer, form.visit()));

    const Row last = planned();
    EXPECT_EQ(last.value("last_service_date"), SqlValue("2024-01-10"));
    EXPECT_EQ(last.value("last_service_hours"), SqlValue(900));
    // The contact moves together with the date and hours. Otherwise the planned service would pair
    // one visit's date with another visit's company.
    EXPECT_EQ(last.value("company_name"), SqlValue("Older Co"));
    EXPECT_EQ(last.value("phone"), SqlValue("+30 210 000900"));
    EXPECT_EQ(entry(newer).value("service_date"), SqlValue("2023-12-01"));
    // The older entry is only read as the new last service; its own row keeps its date.
    EXPECT_EQ(entry(older).value("service_date"), SqlValue("2024-01-10"));
}

TEST_F(ServiceHistoryCorrectionTest, EqualDatesPickTheHigherIdAndAnUnknownEntryChangesNothing)
{
    const qint64 first = record("2024-01-10", 900, "First");
    record("2024-03-10", 950, "Second");
    ServiceHistoryEntry form = ServiceHistoryEntry::fromRow(entry(first), QDate(2025, 1, 1));
    // Both entries now fall on 2024-03-10, so the date no longer decides. The entry recorded
    // second has the higher id and stays the last service, although the other one was edited more
    // recently.
    form.date = QDate(2024, 3, 10);
    taskResult(ServiceHistoryCorrection::correct(service(), boat, first, form.visit()));
    EXPECT_EQ(planned().value("company_name"), SqlValue("Second"));

    // The whole table is kept, not just the 'oil' row, so a stray write to any planned service
    // would show up in the comparison after the failed call.
    const Rows before = table("service_records");
    try {
        taskResult(ServiceHistoryCorrection::correct(service(), boat, 9999, form.visit()));
        // ADD_FAILURE lets the test go on, so the table comparison below still runs when no error
        // is thrown.
        ADD_FAILURE() << "no error";
    } catch (const StateError& error) {
        EXPECT_EQ(errorText(error), QStringLiteral("Bad state: Service history entry not found: 9999"));
    }
    EXPECT_EQ(table("service_records"), before);
}

TEST_F(ServiceHistoryCorrectionTest, FormTextsReadAsStored)
{
    struct Case {
        const char* hours;
        const char* cost;
        std::optional<qint64> storedHours;
        std::optional<double> storedCost;
    };
    // Surrounding blanks are dropped and a decimal comma is accepted, so "85,50" gives 85.5. Text
    // that is not a number leaves the field unset instead of turning into 0: "1250.5" is no whole
    // number of hours, and "1.234,5" fails because a grouping point is not understood. A negative
    // such as "-3" is kept, while "inf" is refused as a cost.
    const Case cases[] = {
        {"1250", "85,50", 1250, 85.5},
        {" 1250 ", " 120 ", 1250, 120.0},
        {"1250.5", "abc", std::nullopt, std::nullopt},
        {"", "", std::nullopt, std::nullopt},
        {"-3", "1.234,5", -3, std::nullopt},
        {"x", "inf", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hours + std::string(" / ") + c.cost);
        ServiceHistoryEntry form;
        form.date = QDate(2024, 3, 5);
        form.hours = QString::fromUtf8(c.hours);
        form.cost = QString::fromUtf8(c.cost);
        // Notes made only of blanks count as no notes, while the email keeps its text and loses
        // just the blanks around it.
        form.notes = QStringLiteral("  ");
        form.email = QStringLiteral(" a@b.gr ");
        const ServiceVisit visit = form.visit();
        EXPECT_EQ(visit.serviceHours, c.storedHours);
        EXPECT_EQ(visit.cost, c.storedCost);
        EXPECT_EQ(visit.serviceDate, QStringLiteral("2024-03-05"));
        EXPECT_EQ(visit.notes, std::nullopt);
        EXPECT_EQ(visit.email, QStringLiteral("a@b.gr"));
    }
}

TEST_F(ServiceHistoryCorrectionTest, RowsListWhatIsThere)
{
    const Row full{{"id", 1},           {"service_date", "2024-03-05"}, {"service_hours", 1250}, {"cost", 120.0},
                   {"notes", "Φίλτρα"}, {"company_name", "Marine Co"},  {"phone", "210"},        {"email", "x@y.gr"}};
    // The language changes only the unit after the hours; the date is written day first in both.
    EXPECT_EQ(ServiceHistoryEntry::title(ServiceHistoryRecord::fromRow(full), "en"),
              QStringLiteral("📅 05/03/2024 — 1250 h"));
    EXPECT_EQ(ServiceHistoryEntry::title(ServiceHistoryRecord::fromRow(full), "el"),
              QStringLiteral("📅 05/03/2024 — 1250 ώρες"));
    // The lines come in a fixed order of company, phone, cost and notes. The row also holds an
    // email, which gets no line.
    EXPECT_EQ(ServiceHistoryEntry::details(ServiceHistoryRecord::fromRow(full)),
              (QStringList{"👤 Marine Co", "📞 210", "💰 €120.0", "📝 Φίλτρα"}));

    // An unreadable date is shown as stored, and missing hours become a dash in the title. In the
    // details, NULL and empty values drop their line altogether, which leaves only the cost.
    const Row bare{{"id", 2},     {"service_date", "5/3/24"},   {"service_hours", SqlValue()}, {"cost", 85.5},
                   {"notes", ""}, {"company_name", SqlValue()}, {"phone", SqlValue()},         {"email", SqlValue()}};
    EXPECT_EQ(ServiceHistoryEntry::title(ServiceHistoryRecord::fromRow(bare), "en"), QStringLiteral("📅 5/3/24 — — h"));
    EXPECT_EQ(ServiceHistoryEntry::details(ServiceHistoryRecord::fromRow(bare)), QStringList{"💰 €85.5"});

    const ServiceHistoryEntry form = ServiceHistoryEntry::fromRow(full, QDate(2025, 1, 1));
    // The cost keeps its decimal when it becomes form text, so 120.0 reads "120.0" and not "120".
    EXPECT_EQ(form.cost, QStringLiteral("120.0"));
    EXPECT_EQ(form.hours, QStringLiteral("1250"));
    EXPECT_EQ(form.date, QDate(2024, 3, 5));
    // "5/3/24" cannot be read as a date, so the form takes the fallback date passed in, although
    // the title still shows the stored text.
    EXPECT_EQ(ServiceHistoryEntry::fromRow(bare, QDate(2025, 1, 1)).date, QDate(2025, 1, 1));
}

TEST(ServiceHistoryRecordTest, ARowReadsNullsTextNumbersAndMissingColumns)
{
    // A stored 0 must stay apart from NULL: the first case expects hours of 0, the second expects
    // them unset. Numbers held as text are read as numbers, blanks included, and a missing column
    // acts like NULL. Without an id column the id is 0.
    const struct {
        const char* name;
        Row row;
        qint64 id;
        QString date;
        std::optional<qint64> hours;
        std::optional<double> cost;
        QString company;
    } cases[] = {
        {"stored values",
         Row{{"id", 4}, {"service_date", "2024-03-05"}, {"service_hours", 0}, {"cost", 0.0}, {"company_name", "Co"}}, 4,
         "2024-03-05", 0, 0.0, "Co"},
        {"NULL hours and cost stay unset, apart from a zero",
         Row{{"id", 5},
             {"service_date", SqlValue()},
             {"service_hours", SqlValue()},
             {"cost", SqlValue()},
             {"company_name", SqlValue()}},
         5, "", std::nullopt, std::nullopt, ""},
        {"text-held numbers", Row{{"id", "6"}, {"service_hours", " 1250 "}, {"cost", "85.5"}}, 6, "", 1250, 85.5, ""},
        {"missing columns", Row{{"service_date", "2025-01-01"}}, 0, "2025-01-01", std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ServiceHistoryRecord entry = ServiceHistoryRecord::fromRow(c.row);
        EXPECT_EQ(entry.id, c.id);
        EXPECT_EQ(entry.serviceDate, c.date);
        EXPECT_EQ(entry.serviceHours, c.hours);
        EXPECT_EQ(entry.cost, c.cost);
        EXPECT_EQ(entry.companyName, c.company);
    }
}
