/*
 * Checks the figures the charter editor works out from texts that are still being typed. The
 * platform deductions are derived first from payment, deposit and payout, and are then put back
 * among the texts as one more amount. Each figure is computed from that full set, so one
 * unreadable amount replaces them all with a warning.
 */
#include "app/charters/charter_live_figures.h"
#include "app/finance/boat_finances_money.h"

#include <gtest/gtest.h>

#include <vector>

using namespace pelorin;
using Kind = CharterLiveFigures::Kind;

namespace {

// A new kind has to be added here by hand, or the warning test below won't cover it.
const Kind allKinds[] = {Kind::PlatformNet,   Kind::Withholding, Kind::Costs,
                         Kind::CustomerTotal, Kind::OwnerNet,    Kind::Balance};

// The editor's texts after typing, with the deductions synchronised as the editor does.
QHash<QString, QString> typed(QHash<QString, QString> texts, const QString& depositMethod = "bank")
{
    // The deductions are computed from the texts as typed and then overwrite whatever stood in
    // that field, so they have to be in place before a figure is asked for.
    texts.insert("platform_withheld_cents", CharterLiveFigures::syncWithholding(texts, depositMethod));
    return texts;
}

// Reduces a figure to what would be displayed. The warning is tested first, so it wins over an
// amount, and a figure with neither gives an empty string.
QString shown(Kind kind, const QHash<QString, QString>& texts, const QString& depositMethod = "bank",
              const QString& payer = "owner")
{
    const CharterLiveFigures::Figure figure = CharterLiveFigures::figure(kind, texts, depositMethod, payer);
    if (figure.checkAmounts)
        return CharterLiveFigures::checkAmountsText("en");
    return figure.amount ? BoatFinancesMoney::money(*figure.amount) : QString();
}

// Deductions are what the platform took in less what it paid out: 839 - 640 = 199. The deposit
// counts only when paid through the platform, so 500 + 100 - 560 = 40, whereas by bank 500 - 560
// falls below zero. "-1" marks any impossible or unreadable result and is not the difference
// itself.
TEST(CharterLiveFigures, DeductionsFollowThePlatformPaymentAndPayout)
{
    const struct {
        const char* name;
        QHash<QString, QString> texts;
        QString depositMethod;
        QString deductions;
    } cases[] = {
        {"paid 839, paid out 640", {{"platform_paid_cents", "839"}, {"platform_net_input", "640"}}, "bank", "199.00"},
        {"paid out more than paid", {{"platform_paid_cents", "839"}, {"platform_net_input", "900"}}, "bank", "-1"},
        {"payout left empty", {{"platform_paid_cents", "839,50"}}, "bank", "839.50"},
        {"deposit through the platform",
         {{"platform_paid_cents", "500"}, {"deposit_cents", "100"}, {"platform_net_input", "560"}},
         "platform",
         "40.00"},
        {"deposit by bank",
         {{"platform_paid_cents", "500"}, {"deposit_cents", "100"}, {"platform_net_input", "560"}},
         "bank",
         "-1"},
        {"unreadable payment", {{"platform_paid_cents", "8.399"}}, "bank", "-1"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(CharterLiveFigures::syncWithholding(testCase.texts, testCase.depositMethod), testCase.deductions);
    }
}

TEST(CharterLiveFigures, FiguresRunThePaymentRulesOverTheTypedAmounts)
{
    const auto platform = typed({{"platform_paid_cents", "839"}, {"platform_net_input", "640"}});
    EXPECT_EQ(shown(Kind::PlatformNet, platform), "640,00 €");
    EXPECT_EQ(shown(Kind::Withholding, platform), "199,00 €");
    // A blank price is the payments received, so nothing is left to pay.
    EXPECT_EQ(shown(Kind::Balance, platform), "0,00 €");
    EXPECT_EQ(shown(Kind::OwnerNet, platform), "640,00 €");

    // Payments of 700 + 500 = 1200 against a price of 1000 leave -200. Overpaying is a valid
    // negative balance and must not bring up the warning.
    const QHash<QString, QString> overpaid{{"gross_cents", "1000"},
                                           {"bank_paid_cents", "700"},
                                           {"card_paid_cents", "500"},
                                           {"platform_withheld_cents", "0.00"}};
    EXPECT_EQ(shown(Kind::Balance, overpaid), "-200,00 €");
    EXPECT_EQ(shown(Kind::CustomerTotal, overpaid), "1200,00 €");

    // Cleaning paid by the charterer drops out of the costs, leaving 20 of 100, and the owner
    // keeps 1000 - 20 = 980. "included" counts the cleaning just as "owner" does.
    const QHash<QString, QString> costs{{"bank_paid_cents", "1000"},
                                        {"cleaning_cents", "80"},
                                        {"diesel_cents", "20"},
                                        {"platform_withheld_cents", "0.00"}};
    EXPECT_EQ(shown(Kind::Costs, costs, "bank", "charterer"), "20,00 €");
    EXPECT_EQ(shown(Kind::Costs, costs, "bank", "owner"), "100,00 €");
    EXPECT_EQ(shown(Kind::Costs, costs, "bank", "included"), "100,00 €");
    EXPECT_EQ(shown(Kind::OwnerNet, costs, "bank", "charterer"), "980,00 €");
}

TEST(CharterLiveFigures, AnyUnreadableAmountTurnsEveryFigureIntoTheWarning)
{
    // In the first set the payout exceeds the payment, so the "-1" stored as deductions is itself
    // the unreadable amount. The others carry valid deductions, which leaves the one badly typed
    // field as the cause.
    const std::vector<QHash<QString, QString>> unreadable{
        typed({{"platform_paid_cents", "839"}, {"platform_net_input", "900"}}),
        {{"bank_paid_cents", "10.123"}, {"platform_withheld_cents", "0.00"}},
        {{"card_paid_cents", "-5"}, {"platform_withheld_cents", "0.00"}},
        {{"cash_paid_cents", "1,000.00"}, {"platform_withheld_cents", "0.00"}},
    };
    for (const auto& texts : unreadable) {
        for (const Kind kind : allKinds)
            EXPECT_EQ(shown(kind, texts), "Check amounts (up to 2 decimals).");
    }
}

TEST(CharterLiveFigures, MethodLabels)
{
    EXPECT_EQ(CharterLiveFigures::paymentMethodLabel("platform", "el"), "Πλατφόρμα");
    // An unknown method gets the bank label instead of an empty one.
    EXPECT_EQ(CharterLiveFigures::paymentMethodLabel("cheque", "en"), "Bank");
}

} // namespace
