/*
 * Checks the rules that turn the recording form into a ServiceVisit, the reading of stored dates,
 * and the time limit placed on slow answers. The form rules are plain functions from text to
 * values and need neither a database nor a fixture. The time limit tests start a task, move the
 * test clock forward by hand and look at the task between the steps, so the order of the advances
 * decides the outcome.
 */
#include "app/core/errors.h"
#include "app/core/timer_source.h"
#include "app/equipment_services/service_calendar.h"
#include "app/equipment_services/service_recording.h"
#include "app/equipment_services/service_time_limit.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/support/qt_printers.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

using namespace pelorin;

TEST(ServiceRecordingRulesTest, HoursAreWholeNumbersAndCostsReadACommaAsAPoint)
{
    // Blanks around the number and a leading sign are accepted, but a blank inside it, a unit or a
    // decimal point is not. The last value is larger than a qint64 can hold and has to come back
    // unset, not wrapped or cut off.
    const std::pair<const char*, std::optional<qint64>> hours[] = {{"1200", 1200},
                                                                   {" 1200 ", 1200},
                                                                   {"+5", 5},
                                                                   {"-3", -3},
                                                                   {"0", 0},
                                                                   {"", std::nullopt},
                                                                   {"12h", std::nullopt},
                                                                   {"1.5", std::nullopt},
                                                                   {"1 200", std::nullopt},
                                                                   {"+", std::nullopt},
                                                                   {"99999999999999999999", std::nullopt}};
    for (const auto& [text, expected] : hours)
        EXPECT_EQ(ServiceRecording::wholeNumber(QString::fromLatin1(text)), expected) << text;

    // Unlike hours, a cost that cannot be read becomes 0.0, so it can still be added up. "1,2,3"
    // fails because turning its commas into points leaves "1.2.3". Text such as "nan" and "inf"
    // also gives 0.0, since either would spoil a sum, while a negative cost is kept.
    const std::pair<const char*, double> costs[] = {{"7.5", 7.5}, {"12,5", 12.5}, {" 3 ", 3.0},
                                                    {"", 0.0},    {"abc", 0.0},   {"1,2,3", 0.0},
                                                    {"nan", 0.0}, {"inf", 0.0},   {"-2", -2.0}};
    for (const auto& [text, expected] : costs)
        EXPECT_DOUBLE_EQ(ServiceRecording::cost(QString::fromLatin1(text)), expected) << text;
}

TEST(ServiceRecordingRulesTest, TheVisitCarriesTheComposedNotesInTheScreensLanguage)
{
    ServiceRecordingForm form;
    form.serviceDate = QDate(2025, 1, 31);
    // Hours that are no number leave the field unset and do not stop the visit from being built.
    form.hours = QStringLiteral("abc");
    form.byCrew = false;
    // A contact name of blanks only counts as no company, while the phone is trimmed and kept.
    form.contactName = QStringLiteral("  ");
    form.phone = QStringLiteral(" 210 123 ");
    form.parts = QStringLiteral(" Φίλτρο ");
    form.partsCost = QStringLiteral("7.5");
    form.labourCost = QStringLiteral("x");
    const ServiceVisit visit = ServiceRecording::visit(form, QStringLiteral("el"));
    EXPECT_EQ(visit.serviceDate, QStringLiteral("2025-01-31"));
    EXPECT_EQ(visit.serviceHours, std::nullopt);
    // The total is parts plus labour: 7.5 and the unreadable "x", which counts as 0, give 7.5.
    EXPECT_EQ(visit.cost, 7.5);
    EXPECT_EQ(visit.companyName, std::nullopt);
    EXPECT_EQ(visit.phone, QStringLiteral("210 123"));
    // The notes hold one line each for who did the work, the parts and the two costs. Labour is
    // listed as 0.00 even though its text could not be read, and amounts are written with two
    // decimals.
    EXPECT_EQ(visit.notes,
              QStringLiteral("Εκτέλεση: Εξωτερικός τεχνικός\nΑνταλλακτικά / Υλικά: Φίλτρο\n"
                             "Κόστος ανταλλακτικών: 7.50 €\nΚόστος εργασίας: 0.00 €"));
}

TEST(ServiceRecordingRulesTest, StoredDatesReadAsDatesOrDateTimes)
{
    EXPECT_EQ(ServiceCalendar::storedDate(SqlValue(QStringLiteral("2024-08-31"))), QDate(2024, 8, 31));
    // A stored time of day is dropped and only the date is kept. A day-first text such as
    // "31/08/2024" is not guessed at and gives no date, just like NULL.
    EXPECT_EQ(ServiceCalendar::storedDate(SqlValue(QStringLiteral("2024-08-31T10:15:00.000"))), QDate(2024, 8, 31));
    EXPECT_EQ(ServiceCalendar::storedDate(SqlValue(QStringLiteral("31/08/2024"))), std::nullopt);
    EXPECT_EQ(ServiceCalendar::storedDate(SqlValue()), std::nullopt);
}

namespace {

// Adds nothing of its own; the base class provides the clock that time() controls.
class ServiceTimeLimitTest : public test::TestEnvironment { };

// Stands in for a slow service that answers 7 once the wait is over. The delay runs on
// TimerSource, which follows the test clock, so no real time passes.
QCoro::Task<int> serviceTimeLimitAnswerAfter(std::chrono::seconds wait)
{
    QCoro::Task<> pause = TimerSource::instance().delay(wait);
    co_await std::move(pause);
    co_return 7;
}

} // namespace

TEST_F(ServiceTimeLimitTest, ALateAnswerIsATimeOutAndAnEarlyOneComesThrough)
{
    // The answer needs 20 seconds but the limit is 15, so the task is still open at 14 and ends
    // with the error at exactly 15. The text passed in names the service in the message.
    auto late = test::startTask(withinServiceTimeLimit(serviceTimeLimitAnswerAfter(std::chrono::seconds(20)),
                                                       std::chrono::seconds(15), QStringLiteral("Google Calendar")));
    time().advance(std::chrono::seconds(14));
    EXPECT_FALSE(late->done);
    time().advance(std::chrono::seconds(1));
    ASSERT_TRUE(late->done);
    EXPECT_EQ(test::errorTextOf(late->error), QStringLiteral("Google Calendar did not answer within 15 seconds."));
    // This brings the clock to 25 seconds, past the answer due at 20. It lets that timer run out,
    // so it cannot be counted among the pending ones at the end.
    time().advance(std::chrono::seconds(10)); // the late answer lands nowhere

    auto early = test::startTask(withinServiceTimeLimit(serviceTimeLimitAnswerAfter(std::chrono::seconds(4)),
                                                        std::chrono::seconds(5), QStringLiteral("Boat lookup")));
    time().advance(std::chrono::seconds(4));
    ASSERT_TRUE(early->done);
    EXPECT_EQ(early->value, 7);
    // The answer came after 4 seconds, one before the limit. No timer may remain, so the one for
    // the 5 second limit has to be cancelled once the answer is there.
    EXPECT_EQ(time().pendingTimers(), 0);
}
