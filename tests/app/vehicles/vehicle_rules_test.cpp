/*
 * Checks the rules that turn typed vehicle, service and obligation forms into values to store, and
 * stored values into dates, amounts and texts to show. Rows are built in place, so no database is
 * opened. Form input goes through vehicleValues, serviceEntry and vehicleObligation, which answer
 * an empty optional when a field is refused; the cent functions throw FormatError instead.
 * ServiceSchedule carries state between calls, so its checks depend on the order in which an
 * interval, a service date and a next date are set.
 */
#include "app/core/errors.h"
#include "app/core/money.h"
#include "app/vehicles/vehicle_choices.h"
#include "app/vehicles/vehicle_rules.h"

#include <gtest/gtest.h>

#include <limits>

using namespace pelorin;

namespace {

// Fields other than the model and reading stay at the form's own defaults, which the first test
// then reads back from the row. The reading defaults to "0" because a blank one is refused.
VehicleForm vehicleRulesForm(const QString& model, const QString& reading = QStringLiteral("0"))
{
    VehicleForm form;
    form.model = model;
    form.reading = reading;
    return form;
}

} // namespace

TEST(VehicleRulesTest, VehicleDialogValues)
{
    // A new vehicle's fields as the dialog starts them.
    const std::optional<Row> fresh = vehicleValues(vehicleRulesForm("Yaris"));
    // An assertion rather than an expectation: the lines below dereference the optional, which
    // must not be empty by then.
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->value("type").toText(), "Car");
    EXPECT_EQ(fresh->value("unit").toText(), "km");
    EXPECT_EQ(fresh->value("fuel_type").toText(), "unknown");
    EXPECT_EQ(fresh->value("reading"), SqlValue(0.0));
    EXPECT_TRUE(fresh->value("owner_company_id").isNull());
    // List equality compares positions too, so a column added, dropped or moved fails here.
    EXPECT_EQ(fresh->columns(),
              (QStringList{"type", "custom_type", "make", "model", "year", "registration", "serial", "unit",
                           "fuel_type", "reading", "notes", "owner_company_id"}));

    struct Case {
        const char* reading;
        std::optional<double> stored;
    };
    // A decimal comma reads as a point, so "12,5" gives 12.5, and blanks around the number are
    // dropped. A blank field is refused rather than taken as 0. "1.234,5" is refused because a
    // grouped number could be misread, and "inf" has its own case because many number parsers
    // accept it.
    for (const Case& c :
         {Case{"12,5", 12.5}, Case{" 7 ", 7.0}, Case{"0", 0.0}, Case{"", std::nullopt}, Case{"-1", std::nullopt},
          Case{"abc", std::nullopt}, Case{"inf", std::nullopt}, Case{"1.234,5", std::nullopt}}) {
        const std::optional<Row> values = vehicleValues(vehicleRulesForm("Yaris", c.reading));
        // Once both sides agree on having a value, dereferencing the expected one below is valid
        // whenever the row exists.
        ASSERT_EQ(values.has_value(), c.stored.has_value()) << c.reading;
        if (values) {
            EXPECT_EQ(values->value("reading").toReal(), *c.stored) << c.reading;
        }
    }
    // A model made of blanks counts as missing.
    EXPECT_FALSE(vehicleValues(vehicleRulesForm("   ")));
    VehicleForm other = vehicleRulesForm("X");
    other.type = QStringLiteral("Other");
    other.customType = QStringLiteral("  ");
    // The type "Other" needs a custom type that holds more than blanks.
    EXPECT_FALSE(vehicleValues(other));
    // The custom type is kept whatever the type, but named only for "Other".
    VehicleForm truck = vehicleRulesForm("X");
    truck.type = QStringLiteral("Truck");
    truck.customType = QStringLiteral(" Crane ");
    const std::optional<Row> kept = vehicleValues(truck);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->value("custom_type").toText(), "Crane");
    // A known type is translated and ignores the custom type; "Other" shows the custom type
    // itself. A type outside the known ones is shown as stored, even in Greek.
    EXPECT_EQ(vehicleTypeName("Truck", "Crane", "en"), "Truck");
    EXPECT_EQ(vehicleTypeName("Truck", "Crane", "el"), "Φορτηγό");
    EXPECT_EQ(vehicleTypeName("Other", "Crane", "en"), "Crane");
    EXPECT_EQ(vehicleTypeName("Hovercraft", "", "el"), "Hovercraft");
    EXPECT_EQ(vehicleUnitForType("Forklift"), "h");
    EXPECT_EQ(vehicleUnitForType("ATV"), "km");
}

TEST(VehicleRulesTest, AddMonthsClampsTheDayAndCarriesTheYear)
{
    struct Case {
        QDate from;
        int months;
        QDate to;
    };
    // The day is cut to the length of the target month: 31 August plus 6 months gives 28 February
    // 2026, and 31 January 2024 plus 1 gives the 29th, a leap day. November plus 3 is month 14, so
    // February of the next year. December plus 24 must stay December, where a plain remainder by
    // 12 would give month 0.
    for (const Case& c : {Case{{2025, 8, 31}, 12, {2026, 8, 31}}, Case{{2025, 8, 31}, 6, {2026, 2, 28}},
                          Case{{2024, 1, 31}, 1, {2024, 2, 29}}, Case{{2025, 11, 15}, 3, {2026, 2, 15}},
                          Case{{2025, 12, 31}, 24, {2027, 12, 31}}})
        EXPECT_EQ(vehicleAddMonths(c.from, c.months), c.to) << c.from.toString().toStdString() << " + " << c.months;
}

TEST(VehicleRulesTest, NextDateFollowsTheServiceDateUntilPickedByHand)
{
    // A new entry starts with a 12-month interval.
    ServiceSchedule schedule = ServiceSchedule::forNewEntry(QDate(2025, 8, 31));
    EXPECT_EQ(schedule.nextDate, QDate(2026, 8, 31));
    // The new date is counted from the service date, not from the next date already set: 31 August
    // 2025 plus 6 months is 28 February 2026, while counting from 31 August 2026 would land in
    // 2027.
    schedule.chooseInterval(6);
    EXPECT_EQ(schedule.nextDate, QDate(2026, 2, 28));
    // An interval of 0 stands for no next date.
    schedule.chooseInterval(0);
    EXPECT_EQ(schedule.nextDate, std::nullopt);

    ServiceSchedule moved = ServiceSchedule::forNewEntry(QDate(2024, 1, 31));
    // While no date was picked by hand, a moved service date takes the next date along with the
    // same 12 months.
    moved.moveServiceDate(QDate(2024, 3, 15));
    EXPECT_EQ(moved.nextDate, QDate(2025, 3, 15));
    // Picking a date ends the following: the move to 1 April 2024 would otherwise give 1 April
    // 2025.
    moved.pickNextDate(QDate(2025, 1, 1));
    moved.moveServiceDate(QDate(2024, 4, 1));
    EXPECT_EQ(moved.nextDate, QDate(2025, 1, 1));
    // Clearing is a choice by hand as well, so a later move must not bring a date back.
    moved.clearNextDate();
    moved.moveServiceDate(QDate(2024, 5, 1));
    EXPECT_EQ(moved.nextDate, std::nullopt);
}

TEST(VehicleRulesTest, NextReadingAndPlainNumbers)
{
    // The two typed numbers are added. A whole result is written without decimals, and a fraction
    // is written with a point even when it was typed with a comma. A first number that is 0 or
    // blank gives no result, nor does a negative second one.
    EXPECT_EQ(vehicleNextReading("12000", "3000"), QStringLiteral("15000"));
    EXPECT_EQ(vehicleNextReading("12000,5", "3000"), QStringLiteral("15000.5"));
    EXPECT_EQ(vehicleNextReading("0", "3000"), std::nullopt);
    EXPECT_EQ(vehicleNextReading("", "3000"), std::nullopt);
    EXPECT_EQ(vehicleNextReading("12000", "-5"), std::nullopt);

    struct Case {
        double value;
        const char* text;
    };
    // The text is the shortest that reads back to the same double, which is why 0.1 + 0.2 shows
    // all its digits. Whole numbers keep ".0", so 72 becomes "72.0", but exponent forms get
    // neither ".0" nor a padded exponent: "1e+21" and "1e-7".
    for (const Case& c :
         {Case{0, "0.0"}, Case{72, "72.0"}, Case{12.5, "12.5"}, Case{0.1 + 0.2, "0.30000000000000004"},
          Case{1e21, "1e+21"}, Case{1e-7, "1e-7"}, Case{-3, "-3.0"}, Case{123456789012, "123456789012.0"}})
        EXPECT_EQ(vehiclePlainReal(c.value), QString::fromLatin1(c.text));
}

TEST(VehicleRulesTest, ServiceDialogEntries)
{
    ServiceForm fuel;
    fuel.category = QStringLiteral("fuel");
    fuel.description = QStringLiteral(" Refuel ");
    fuel.quantity = QStringLiteral("40");
    fuel.unitPrice = QStringLiteral("1,85");
    fuel.schedule = ServiceSchedule::forNewEntry(QDate(2025, 8, 31));
    // 40 times 1.85 is 74. Comparing the text at two decimals keeps the check clear of rounding in
    // the product.
    EXPECT_EQ(QString::asprintf("%.2f", serviceTotal(fuel)), "74.00");
    const std::optional<Row> stored = serviceEntry(fuel);
    ASSERT_TRUE(stored);
    // The fuel amount is not copied into the cost, which stays 0; quantity and unit price are
    // stored in their own columns.
    EXPECT_EQ(stored->value("cost").toReal(), 0.0);
    EXPECT_EQ(stored->value("fuel_liters").toReal(), 40.0);
    EXPECT_EQ(stored->value("fuel_unit_price").toReal(), 1.85);
    EXPECT_EQ(stored->value("description").toText(), "Refuel");
    EXPECT_EQ(stored->value("next_date").toText(), "2026-08-31");
    // A blank reading is allowed here and stored as NULL, unlike the reading of the vehicle
    // itself, which must be a number.
    EXPECT_TRUE(stored->value("reading").isNull());
    // The row carries no vehicle id; the store takes that as a separate argument when inserting.
    EXPECT_EQ(stored->columns(),
              (QStringList{"service_date", "description", "reading", "cost", "category", "labor_cost", "parts_cost",
                           "other_cost", "fuel_type", "fuel_liters", "fuel_unit_price", "supplier", "payment_status",
                           "next_date", "next_reading", "notes"}));

    // Labour typed before switching to fuel still counts in the cost.
    ServiceForm hidden = fuel;
    // The cost adds the parts whatever the category: 30 for labour plus 120 for other gives 150,
    // with the untouched parts field adding nothing.
    hidden.labor = QStringLiteral("30");
    hidden.other = QStringLiteral("120");
    EXPECT_EQ(serviceEntry(hidden)->value("cost").toReal(), 150.0);

    // Every change is applied to a form already accepted above, so a refusal can come from nothing
    // but the change.
    struct Refusal {
        const char* what;
        std::function<void(ServiceForm&)> change;
    };
    // The bound is 90000000000000. Doubles of that size lie about 0.016 apart, so
    // 90000000000000.01 still reads as a value above it. The sum case keeps both parts below the
    // bound, yet together they make 100000000000000, so checking the fields one by one would not
    // be enough.
    const std::vector<Refusal> refusals{
        {"blank description", [](ServiceForm& f) { f.description = "  "; }},
        {"replace every 0", [](ServiceForm& f) { f.replaceEvery = "0"; }},
        {"replace every -5", [](ServiceForm& f) { f.replaceEvery = "-5"; }},
        {"cost 1e300", [](ServiceForm& f) { f.other = "1e300"; }},
        {"labour beyond the bound", [](ServiceForm& f) { f.labor = "90000000000000.01"; }},
        {"cost sum beyond the bound",
         [](ServiceForm& f) {
        f.labor = "60000000000000";
        f.parts = "40000000000000";
         }},
        {"quantity beyond the bound", [](ServiceForm& f) { f.quantity = "1e14"; }},
        {"unit price negative", [](ServiceForm& f) { f.unitPrice = "-1"; }},
        {"grouped thousands", [](ServiceForm& f) { f.other = "1.234,5"; }},
        {"reading not a number", [](ServiceForm& f) { f.reading = "abc"; }},
        {"next reading infinite", [](ServiceForm& f) { f.nextReading = "inf"; }},
        };
    for (const Refusal& refusal : refusals) {
        // A fresh copy each time, so that changes do not pile up from one refusal to the next.
        ServiceForm form = fuel;
        refusal.change(form);
        EXPECT_FALSE(serviceEntry(form)) << refusal.what;
    }
    // The bound itself is still accepted.
    ServiceForm atBound = fuel;
    atBound.other = QStringLiteral("90000000000000");
    EXPECT_TRUE(serviceEntry(atBound));
}

TEST(VehicleRulesTest, ObligationAmounts)
{
    struct Case {
        const char* amount;
        std::optional<double> stored;
    };
    // Zero is a valid amount but a blank is not. NaN needs its own case because it compares false
    // with any limit, so a plain range check would let it through.
    for (const Case& c :
         {Case{"0", 0.0}, Case{"12,50", 12.5}, Case{"150", 150.0}, Case{"", std::nullopt}, Case{"-1", std::nullopt},
          Case{"x", std::nullopt}, Case{"1e300", std::nullopt}, Case{"nan", std::nullopt}}) {
        // The date goes in as a QDate and comes out as ISO text with padded month and day,
        // "2026-03-07".
        const auto obligation = vehicleObligation("insurance", QDate(2026, 3, 7), c.amount, false);
        ASSERT_EQ(obligation.has_value(), c.stored.has_value()) << c.amount;
        if (obligation) {
            EXPECT_EQ(obligation->amount, *c.stored);
            EXPECT_EQ(obligation->dueDate, "2026-03-07");
        }
    }
    EXPECT_EQ(obligationName("inspection", "el"), "ΚΤΕΟ");
    // An unknown kind falls back to the road tax name, whereas an unknown vehicle type is shown as
    // it is stored.
    EXPECT_EQ(obligationName("ferry", "en"), "Road tax");
}

TEST(VehicleRulesTest, CostTotalsInCents)
{
    struct Case {
        double euros;
        qint64 cents;
    };
    // Halves round away from zero: 0.125 is exact in binary, so 12.5 cents become 13, and -13 when
    // negative. The double nearest to 1.005 lies just below it, hence 100. The largest case gives
    // 9e15 cents, still under 2^53, where doubles hold every whole number exactly.
    for (const Case& c :
         {Case{0.125, 13}, Case{19.99, 1999}, Case{1.005, 100}, Case{-0.125, -13}, Case{9e13, 9'000'000'000'000'000}})
        EXPECT_EQ(vehicleCents(c.euros, "cost"), c.cents) << c.euros;
    EXPECT_THROW(vehicleCents(9.1e13, "cost"), FormatError);
    EXPECT_THROW(vehicleCents(std::numeric_limits<double>::infinity(), "amount"), FormatError);

    // Rows are counted in cents and a NULL cost counts as 0: 1200050 + 0 + 10 + 20 = 1200080.
    const std::vector<VehicleService> services = VehicleService::fromRows(
        {Row{{"cost", 12000.5}}, Row{{"cost", SqlValue()}}, Row{{"cost", 0.1}}, Row{{"cost", 0.2}}});
    EXPECT_EQ(vehicleCostTotalCents(services), 1200080);
    EXPECT_EQ(Money::fromCents(vehicleCostTotalCents(services)).text(), "12000,80 €");
    // Each stored cost as the total is written, not in its stored form ("100.5 €").
    struct Shown {
        SqlValue stored;
        const char* money;
        const char* reading;
    };
    // A number held as text is formatted like a number, and text that is no number passes through
    // unchanged. NULL shows as zero money, but as the given placeholder for a reading.
    for (const Shown& s :
         {Shown{100.5, "100,50 €", "100.5"}, Shown{45000.0, "45000,00 €", "45000"}, Shown{SqlValue(), "0,00 €", "-"},
          Shown{"12.3", "12,30 €", "12.3"}, Shown{"abc", "abc €", "abc"}}) {
        EXPECT_EQ(vehicleMoneyText(s.stored), QString::fromUtf8(s.money)) << s.money;
        EXPECT_EQ(vehicleReadingText(s.stored, QStringLiteral("-")), QString::fromUtf8(s.reading)) << s.reading;
    }
    // A try block instead of EXPECT_THROW, because the message must name the column that was
    // refused.
    try {
        vehicleCostTotalCents(VehicleService::fromRows({Row{{"cost", 1e300}}}));
        FAIL();
    } catch (const FormatError& error) {
        EXPECT_TRUE(error.text().contains("cost")) << error.text().toStdString();
    }
    // Many rows at the bound overflow a 64-bit sum: refused, never wrapped.
    EXPECT_THROW(vehicleCostTotalCents(VehicleService::fromRows(Rows(1100, Row{{"cost", 9e13}}))), FormatError);
}

// What the list, the page and the dialogs see of stored rows: a NULL kept apart where the
// screens show a default for it, numbers and texts as they are stored.
TEST(VehicleRulesTest, StoredRowsReadAsTheirRecords)
{
    // The optional members tell NULL from an empty text. The reading stays a raw SqlValue so that
    // odd content survives, while a NULL year simply reads as "".
    struct VehicleCase {
        const char* name;
        Row row;
        std::optional<QString> type;
        std::optional<QString> unit;
        std::optional<QString> fuel;
        std::optional<qint64> owner;
        SqlValue reading;
        QString year;
    };
    // SQLite columns can hold values of another type than declared, hence the last case: an owner
    // of "5" becomes the number 5, a year of 2020 becomes text, and a reading of "abc" is kept. A
    // column absent from the row reads like a NULL one.
    const VehicleCase vehicles[] = {
        {"plain",
         Row{{"id", 3},
             {"type", "Car"},
             {"unit", "km"},
             {"fuel_type", "diesel"},
             {"owner_company_id", 9},
             {"reading", 45000.0},
             {"year", "2019"}},
         "Car", "km", "diesel", 9, 45000.0, "2019"},
        {"NULLs kept apart",
         Row{{"id", 3},
             {"type", SqlValue()},
             {"unit", SqlValue()},
             {"fuel_type", SqlValue()},
             {"owner_company_id", SqlValue()}},
         std::nullopt, std::nullopt, std::nullopt, std::nullopt, SqlValue(), ""},
        {"empty texts are not NULL", Row{{"type", ""}, {"unit", ""}}, QString(""), QString(""), std::nullopt,
         std::nullopt, SqlValue(), ""},
        {"numbers held as text", Row{{"owner_company_id", "5"}, {"reading", "abc"}, {"year", 2020}}, std::nullopt,
         std::nullopt, std::nullopt, 5, "abc", "2020"},
    };
    for (const VehicleCase& c : vehicles) {
        const PersonalVehicle vehicle = PersonalVehicle::fromRow(c.row);
        EXPECT_EQ(vehicle.type, c.type) << c.name;
        EXPECT_EQ(vehicle.unit, c.unit) << c.name;
        EXPECT_EQ(vehicle.fuelType, c.fuel) << c.name;
        EXPECT_EQ(vehicle.ownerCompanyId, c.owner) << c.name;
        EXPECT_EQ(vehicle.reading, c.reading) << c.name;
        EXPECT_EQ(vehicle.year, c.year) << c.name;
    }
    // A NULL make must leave no blank in front of the model.
    EXPECT_EQ(vehicleName(PersonalVehicle::fromRow(Row{{"make", SqlValue()}, {"model", "Yaris"}})), "Yaris");
    EXPECT_EQ(PersonalVehicle::fromRow(Row{{"id", 3}}).id, 3);

    const VehicleService bare = VehicleService::fromRow(Row{{"id", 4}, {"cost", 120.0}, {"next_date", SqlValue()}});
    EXPECT_EQ(bare.id, 4);
    EXPECT_EQ(bare.cost, SqlValue(120.0));
    EXPECT_TRUE(bare.otherCost.isNull());
    EXPECT_EQ(bare.category, std::nullopt);
    EXPECT_EQ(bare.paymentStatus, std::nullopt);
    EXPECT_TRUE(bare.nextDate.isEmpty());
    const VehicleService full = VehicleService::fromRow(Row{{"category", "fuel"},
                                                            {"fuel_liters", "40"},
                                                            {"payment_status", "paid"},
                                                            {"next_reading", 15000.0},
                                                            {"notes", SqlValue()}});
    EXPECT_EQ(full.category, QStringLiteral("fuel"));
    // Amounts are not converted on reading: text "40" stays text.
    EXPECT_EQ(full.fuelLiters, SqlValue("40"));
    EXPECT_EQ(full.paymentStatus, QStringLiteral("paid"));
    EXPECT_EQ(full.nextReading, SqlValue(15000.0));
    EXPECT_TRUE(full.notes.isEmpty());

    struct ObligationCase {
        const char* name;
        Row row;
        std::optional<QString> kind;
        bool paid;
    };
    // A paid flag counts when it is 1, as number or text. Another number, or no column at all,
    // reads as unpaid.
    const ObligationCase obligations[] = {
        {"paid", Row{{"kind", "insurance"}, {"paid", 1}}, "insurance", true},
        {"unpaid", Row{{"kind", "road_tax"}, {"paid", 0}}, "road_tax", false},
        {"paid held as text", Row{{"paid", "1"}}, std::nullopt, true},
        {"only 1 is paid", Row{{"paid", 2}}, std::nullopt, false},
        {"missing columns", Row{}, std::nullopt, false},
    };
    for (const ObligationCase& c : obligations) {
        const VehicleObligationRecord obligation = VehicleObligationRecord::fromRow(c.row);
        EXPECT_EQ(obligation.kind, c.kind) << c.name;
        EXPECT_EQ(obligation.paid, c.paid) << c.name;
    }
}
