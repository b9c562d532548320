/*
 * Checks how the dashboard's record types turn a loosely typed database row into fields. Each
 * fromRow is fed integers, reals, texts, NULLs or missing columns; what cannot be read becomes an
 * empty optional, an empty text or zero, depending on the field, and does not throw. The exception
 * is OverviewCharter::payments(), which reads its amounts strictly and throws only when it is
 * called.
 */
#include "app/core/errors.h"
#include "app/dashboard/attention_records.h"
#include "app/dashboard/yearly_money_records.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;

TEST(DashboardTypedRecordsTest, AnExpiringItemReadsItsFlagDateAndQuantitiesLeniently)
{
    // Each row gives the stored form and what must come out of it. A decimal comma is accepted
    // ("2,5" is 2.5), a time after the day is ignored, and 30 February gives no date instead of
    // rolling over into March.
    const struct {
        const char* name;
        Row row;
        bool noExpiry;
        std::optional<QDate> expiry;
        std::optional<double> quantity;
    } cases[] = {
        {"stored values", Row{{"no_expiry", 0}, {"expiry_date", "2026-03-10"}, {"quantity", 3}}, false,
         QDate(2026, 3, 10), 3.0},
        {"text flag, time after the day",
         Row{{"no_expiry", "1"}, {"expiry_date", "2026-03-10 10:30"}, {"quantity", "2,5"}}, true, QDate(2026, 3, 10),
         2.5},
        {"real flag, a day that does not exist",
         Row{{"no_expiry", 1.0}, {"expiry_date", "2025-02-30"}, {"quantity", "abc"}}, true, std::nullopt, std::nullopt},
        {"NULLs", Row{{"no_expiry", nullptr}, {"expiry_date", nullptr}, {"quantity", nullptr}}, false, std::nullopt,
         std::nullopt},
        {"a text flag that is no number", Row{{"no_expiry", "yes"}}, false, std::nullopt, std::nullopt},
        {"missing columns", Row{}, false, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ExpiringRecord record = ExpiringRecord::fromRow(c.row);
        EXPECT_EQ(record.noExpiry, c.noExpiry);
        EXPECT_EQ(record.expiry, c.expiry);
        EXPECT_EQ(record.quantity, c.quantity);
    }
    // The flag is set by the value 1, be it integer, real or text, and not by just any non-zero
    // number.
    EXPECT_FALSE(ExpiringRecord::fromRow(Row{{"no_expiry", 2}}).noExpiry);
    EXPECT_EQ(ExpiringRecord::fromRow(Row{{"required_quantity", " 4 "}}).requiredQuantity, 4.0);
}

TEST(DashboardTypedRecordsTest, NamesAndTaskStatusKeepTextAndDropBinaryValues)
{
    // A blob and a NULL both give an empty text, while a number is kept as its digits, so code 5
    // becomes "5".
    const AttentionNames names = AttentionNames::fromRow(Row{{"name_el", "Λάδια"},
                                                             {"name_en", QByteArray("\x01\x02")},
                                                             {"title", nullptr},
                                                             {"code", 5},
                                                             {"task_key", "oil"}});
    EXPECT_EQ(names.nameEl, QStringLiteral("Λάδια"));
    EXPECT_EQ(names.nameEn, QString());
    EXPECT_EQ(names.title, QString());
    EXPECT_EQ(names.code, QStringLiteral("5"));
    EXPECT_EQ(names.taskKey, QStringLiteral("oil"));

    // The status keeps the letter case it was stored in. daysLeft keeps its sign, and a NULL stays
    // apart from 0, which would be a real number of days.
    const struct {
        Row row;
        QString status;
        std::optional<double> daysLeft;
    } tasks[] = {
        {Row{{"status", "OVERDUE"}, {"days_left", -3}}, "OVERDUE", -3.0},
        {Row{{"status", "soon"}, {"days_left", " 2 "}}, "soon", 2.0},
        {Row{{"status", nullptr}, {"days_left", nullptr}}, "", std::nullopt},
    };
    for (const auto& c : tasks) {
        SCOPED_TRACE(c.status.toStdString());
        const ServiceTaskStatus task = ServiceTaskStatus::fromRow(c.row);
        EXPECT_EQ(task.status, c.status);
        EXPECT_EQ(task.daysLeft, c.daysLeft);
    }
}

TEST(DashboardTypedRecordsTest, OverviewAmountsRoundAndUnreadableOnesCountAsZero)
{
    // Halves round away from zero: 12.5 gives 13, 1500.5 gives 1501 and -0.5 gives -1. NULL and
    // unreadable text count as 0, so a sum can go on without them.
    const struct {
        const char* name;
        SqlValue amount;
        qint64 cents;
    } cases[] = {
        {"integer", qint64(4000), 4000},
        {"text with a comma", QStringLiteral("12,5"), 13},
        {"half away from zero", 1500.5, 1501},
        {"negative half", -0.5, -1},
        {"NULL", SqlValue(), 0},
        {"not a number", QStringLiteral("abc"), 0},
    };
    // The same amount goes through three record types, which must agree on rounding although the
    // charter's column has another name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OverviewExpense::fromRow(Row{{"amount_cents", c.amount}}).amountCents, c.cents);
        EXPECT_EQ(OverviewReceipt::fromRow(Row{{"amount_cents", c.amount}}).amountCents, c.cents);
        EXPECT_EQ(OverviewCharter::fromRow(Row{{"gross_cents", c.amount}}).grossCents, c.cents);
    }

    const OverviewCharter charter = OverviewCharter::fromRow(Row{{"boat_id", "7"},
                                                                 {"uuid", nullptr},
                                                                 {"diesel_cents", 300},
                                                                 {"supermarket_cents", "200"},
                                                                 {"other_cents", 50.4},
                                                                 {"cleaning_cents", 100},
                                                                 {"cleaning_paid_by", "charterer"}});
    EXPECT_EQ(charter.boatId, 7.0);
    EXPECT_EQ(charter.uuid, std::nullopt);
    EXPECT_EQ(charter.dieselCents, 300);
    // 300 diesel + 200 supermarket + 50 other, the last rounded from 50.4. Cleaning stays out of
    // this sum and has its own field, since who paid for it matters.
    EXPECT_EQ(charter.runningCents, 550); // diesel among the running costs
    EXPECT_EQ(charter.cleaningCents, 100);
    EXPECT_EQ(charter.cleaningPaidBy, QStringLiteral("charterer"));
    // An unreadable boat id becomes no value, not 0, unlike the amounts above.
    EXPECT_EQ(OverviewCharter::fromRow(Row{{"boat_id", "boat seven"}}).boatId, std::nullopt);

    const OverviewFuel fuel = OverviewFuel::fromRow(
        Row{{"fuel_date", "2025-05-05"}, {"liters", "40"}, {"price_per_liter", 1.85}});
    EXPECT_EQ(fuel.fuelDate, QStringLiteral("2025-05-05"));
    // A missing total stays empty instead of becoming 0, so it can be told from fuel that cost
    // nothing.
    EXPECT_EQ(fuel.totalCost, std::nullopt);
    EXPECT_EQ(fuel.liters, 40.0);
    EXPECT_EQ(fuel.pricePerLiter, 1.85);
    // The service cost is a decimal amount, not cents, and is not rounded on reading.
    EXPECT_EQ(OverviewService::fromRow(Row{{"cost", "99,90"}}).cost, 99.9);
}

TEST(DashboardTypedRecordsTest, ACharterWithAnUnreadablePaymentFailsOnlyWhenItIsCounted)
{
    // The payment figures read strictly: a text amount counts leniently in the overview's own
    // figures but fails the payments.
    const OverviewCharter bad = OverviewCharter::fromRow(Row{{"gross_cents", "1500"}, {"bank_paid_cents", 1000}});
    EXPECT_EQ(bad.grossCents, 1500);
    EXPECT_THROW(bad.payments(), FormatError);
    // EXPECT_THROW above does not hand over the exception, so the call is made again to read its
    // text, which names the column at fault.
    try {
        bad.payments();
    } catch (const AppError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Invalid amount: gross_cents"));
    }

    const OverviewCharter good = OverviewCharter::fromRow(
        Row{{"gross_cents", 10000}, {"commission_bps", 1500}, {"bank_paid_cents", 4000}, {"cash_paid_cents", 1000}});
    // 4000 by bank and 1000 in cash make 5000 received. The commission is in basis points: 1500 of
    // them are 15 %, so 10000 gives 1500.
    EXPECT_EQ(good.payments().received(), 5000);
    EXPECT_EQ(good.payments().commission(), 1500);
}
