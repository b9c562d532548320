#include "app/charters/bareboat_details_rules.h"
#include "app/charters/charter_apa_rules.h"
#include "app/charters/charter_live_figures.h"
#include "app/companies/company_tax_estimate.h"
#include "app/companies/company_tax_report_cards.h"
#include "app/core/money.h"
#include "app/finance/boat_finances_money.h"
#include "app/inventory/inventory_rules.h"

#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace pelorin;

namespace {

constexpr qint64 kLargest = std::numeric_limits<qint64>::max();
constexpr qint64 kSmallest = std::numeric_limits<qint64>::min();

// The shown amount of a tax report row of the summary card.
QString taxSummaryAmount(const CompanyTaxView& view, const char* row)
{
    const std::unique_ptr<QWidget> card(taxSummaryCard(view, nullptr));
    const auto* found = card->findChild<QWidget*>(QLatin1String(row));
    const auto* amount = found ? found->findChild<QLabel*>(QStringLiteral("taxAmount")) : nullptr;
    return amount ? amount->text() : QStringLiteral("<no row>");
}

} // namespace

// Every page writes an amount through Money: the shown form with a comma and the euro sign, the
// field's form with a point, whichever area's rule asks for it.
TEST(AmountTexts, EveryAreaWritesAnAmountAsMoneyDoes)
{
    struct Case {
        const char* what;
        qint64 cents;
        const char* shown;
        const char* field;
    };
    const Case cases[] = {
        {"zero", 0, "0,00 €", "0.00"},
        {"one cent", 1, "0,01 €", "0.01"},
        {"cents only", 5, "0,05 €", "0.05"},
        {"whole euros", 30000, "300,00 €", "300.00"},
        {"euros and cents", 12550, "125,50 €", "125.50"},
        {"negative below a euro", -5, "-0,05 €", "-0.05"},
        {"negative", -123456, "-1234,56 €", "-1234.56"},
        {"largest", kLargest, "92233720368547758,07 €", "92233720368547758.07"},
        {"most negative", kSmallest, "-92233720368547758,08 €", "-92233720368547758.08"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString shown = QString::fromUtf8(c.shown);
        const QString field = QString::fromUtf8(c.field);
        EXPECT_EQ(Money::fromCents(c.cents).text(), shown);
        EXPECT_EQ(Money::fromCents(c.cents).plainText(), field);
        EXPECT_EQ(BoatFinancesMoney::money(c.cents), shown);
        EXPECT_EQ(CharterApaRules::money(c.cents), field);
        EXPECT_EQ(BareboatDetailsRules::euroText(c.cents), field);
        EXPECT_EQ(InventoryRules::centsText(SqlValue(c.cents)), field);
        EXPECT_EQ(companyTaxResult(c.cents, 0).value_or(Money()).text(), shown);
    }
    EXPECT_EQ(InventoryRules::centsText(SqlValue()), QString());
}

// A difference of two amounts may pass the range of one; it is still written whole.
TEST(AmountTexts, DifferencesWiderThanAnAmountAreWrittenWhole)
{
    const __int128 widest = __int128(kLargest) - __int128(kSmallest);
    EXPECT_EQ(Money::wideText(widest), QStringLiteral("184467440737095516,15 €"));
    EXPECT_EQ(Money::widePlainText(-widest), QStringLiteral("-184467440737095516.15"));
    EXPECT_EQ(BoatFinancesMoney::money(-widest), QStringLiteral("-184467440737095516,15 €"));
    EXPECT_EQ(CharterApaRules::money(widest), QStringLiteral("184467440737095516.15"));
    EXPECT_FALSE(companyTaxResult(kLargest, -1)) << "a result beyond an amount has no figure";
    EXPECT_EQ(companyTaxResult(-1, kLargest)->text(), QStringLiteral("-92233720368547758,08 €"));
}

// Euros held as reals become cents half away from zero, as they always have.
TEST(AmountTexts, RealsRoundToTheCentHalfAwayFromZero)
{
    struct Case {
        double value;
        const char* shown;
    };
    for (const Case& c : {Case{0.005, "0,01 €"}, Case{-0.005, "-0,01 €"}, Case{-0.001, "0,00 €"},
                          Case{12.345, "12,35 €"}, Case{1234.5, "1234,50 €"}, Case{2.675, "2,68 €"}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(companyTaxMoney(c.value), QString::fromUtf8(c.shown));
    }
    // Stored cents held as a real, as the inventory's prices are.
    EXPECT_EQ(InventoryRules::centsText(SqlValue(1250.0)), QStringLiteral("12.50"));
    EXPECT_EQ(InventoryRules::centsText(SqlValue(1250.5)), QStringLiteral("12.51"))
        << "a half cent rounds as every amount does";
    EXPECT_EQ(InventoryRules::centsText(SqlValue(-7.0)), QStringLiteral("-0.07"));
}

// The platform's withholding the charter editor fills in is the paid amount less the net, in the
// field's form.
TEST(AmountTexts, TheCharterWithholdingIsWrittenInTheFieldsForm)
{
    struct Case {
        const char* paid;
        const char* net;
        const char* withheld;
    };
    for (const Case& c : {Case{"100", "87,5", "12.50"}, Case{"100", "100", "0.00"}, Case{"0,05", "0", "0.05"},
                          Case{"10", "10,01", "-1"}}) {
        SCOPED_TRACE(c.paid);
        const QHash<QString, QString> texts{{QStringLiteral("platform_paid_cents"), QString::fromUtf8(c.paid)},
                                            {QStringLiteral("platform_net_input"), QString::fromUtf8(c.net)}};
        EXPECT_EQ(CharterLiveFigures::syncWithholding(texts, QStringLiteral("bank")), QString::fromUtf8(c.withheld));
    }
}

// The tax report's recorded figures are cents written as Money in either language; the result
// before tax is the exact difference.
TEST(AmountTexts, TheTaxReportWritesItsRecordedCentsAsMoneyInBothLanguages)
{
    for (const char* language : {"el", "en"}) {
        SCOPED_TRACE(language);
        CompanyTaxView view;
        view.revenueTotal = 100000;
        view.expenseTotal = 123456;
        view.taxYear = 2025;
        view.language = QString::fromLatin1(language);
        EXPECT_EQ(taxSummaryAmount(view, "taxRevenueRow"), QStringLiteral("1000,00 €"));
        EXPECT_EQ(taxSummaryAmount(view, "taxExpensesRow"), QStringLiteral("1234,56 €"));
        EXPECT_EQ(taxSummaryAmount(view, "taxResultRow"), QStringLiteral("-234,56 €"));
        view.revenueTotal = 9007199254740993; // past a real's whole numbers
        view.expenseTotal = 0;
        EXPECT_EQ(taxSummaryAmount(view, "taxRevenueRow"), QStringLiteral("90071992547409,93 €"));
        EXPECT_EQ(taxSummaryAmount(view, "taxResultRow"), QStringLiteral("90071992547409,93 €"));
    }
}
