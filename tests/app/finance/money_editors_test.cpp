/*
 * Checks that separate money fields turn the same typed text into the same number of cents. Each
 * field is wrapped in a common reader that gives cents or nothing, whatever its own rule returns:
 * an optional, a database value, an exception or an amount in euros. The test first confirms what
 * Money::parse makes of a text, then holds each field to that result, or to a refusal where the
 * field takes at most two decimals.
 */
#include "app/charters/bareboat_details_rules.h"
#include "app/charters/charter_apa_rules.h"
#include "app/companies/company_amounts.h"
#include "app/core/errors.h"
#include "app/core/money.h"
#include "app/finance/boat_expense_rules.h"
#include "app/finance/charter_payment_totals.h"
#include "app/inventory/inventory_rules.h"
#include "app/personal_finances/personal_finance_rules.h"
#include "app/vehicles/vehicle_rules.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>

using namespace pelorin;

namespace {

// What one money field makes of a typed text: its cents, or none when it refuses the text.
struct MoneyEditor {
    const char* name;
    // Has to return nothing for a refused text, not zero, because zero is itself an amount.
    std::function<std::optional<qint64>(const QString&)> read;
    bool refusesThreeDecimals; // the field's own stated rule: at most two decimals
};

// Turns a FormatError into "none" so that throwing rules fit the table. Other exceptions pass
// through and fail the test, so they are not mistaken for a refusal.
std::optional<qint64> moneyEditorThrowing(const std::function<qint64(const QString&)>& read, const QString& text)
{
    try {
        return read(text);
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

const MoneyEditor kMoneyEditors[] = {
    {"boat expense", BoatExpenseRules::amountCents, false},
    {"personal entry", personalAmountCents, false},
    {"inventory price",
     [](const QString& text) -> std::optional<qint64> {
         const std::optional<SqlValue> cents = InventoryRules::parsePriceCents(text);
         return cents ? std::optional<qint64>(cents->toInt()) : std::nullopt;
     },
     false},
    {"bareboat deposit", BareboatDetailsRules::hundredths, false},
    {"company expense", CompanyAmounts::parseAmountCents, true},
    {"company payment", CompanyAmounts::parseCents, true},
    {"charter amount", [](const QString& text) { return moneyEditorThrowing(parseCharterHundredths, text); }, true},
    {"initial APA", [](const QString& text) { return moneyEditorThrowing(CharterApaRules::initialAmount, text); },
     true},
    // Vehicles keep euros; whole cents of them.
    {"vehicle obligation",
     [](const QString& text) -> std::optional<qint64> {
         // Type and date are fixed to valid values, leaving the amount as the only input that
         // varies. Rounding matters after multiplying by 100, since a product just under a whole
         // number would lose a cent if it were cut off.
         const std::optional<VehicleObligation> obligation = vehicleObligation(QStringLiteral("insurance"),
                                                                               QDate(2026, 3, 7), text, false);
         return obligation ? std::optional<qint64>(std::llround(obligation->amount * 100)) : std::nullopt;
     },
     false},
    {"vehicle service labour",
     [](const QString& text) -> std::optional<qint64> {
         // The description and schedule are filled in so that the labour text alone decides
         // whether an entry results.
         ServiceForm form;
         form.description = QStringLiteral("Oil change");
         form.labor = text;
         form.schedule = ServiceSchedule::forNewEntry(QDate(2025, 8, 31));
         const std::optional<Row> entry = serviceEntry(form);
         return entry ? std::optional<qint64>(std::llround(entry->value(QStringLiteral("labor_cost")).toReal() * 100))
                      : std::nullopt;
     },
     false},
};

} // namespace

TEST(MoneyEditorsTest, EveryMoneyFieldReadsATypedHalfWithTheOneRule)
{
    // The texts sit on a half cent, where rounding methods differ. Exact decimal rounding would
    // make 1,005 into 101, but the expected 100 matches scaling the nearest double: 1.005 * 100
    // falls just below 100.5, while 2.675 * 100 gives 267.5 and rounds to 268. The last pair shows
    // that comma and point read alike.
    const struct {
        const char* typed;
        qint64 cents;
    } cases[] = {{"1,005", 100}, {"0,015", 2}, {"2,675", 268}, {"2.675", 268}};
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        // Establishes the reference before any field is tried; if it is off, the test stops here
        // rather than blaming the fields.
        ASSERT_EQ(Money::parse(typed)->cents(), c.cents) << c.typed;
        for (const MoneyEditor& editor : kMoneyEditors) {
            SCOPED_TRACE(std::string(editor.name) + " " + c.typed);
            if (editor.refusesThreeDecimals)
                EXPECT_FALSE(editor.read(typed).has_value());
            else
                EXPECT_EQ(editor.read(typed), c.cents);
        }
    }
    // Two decimals read alike everywhere.
    for (const MoneyEditor& editor : kMoneyEditors)
        EXPECT_EQ(editor.read(QStringLiteral("12,34")), 1234) << editor.name;
}
