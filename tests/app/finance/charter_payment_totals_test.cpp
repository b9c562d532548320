/*
 * Runs one table of charter rows through CharterPaymentTotals. Construction reads and checks the
 * columns, the getters then give the figures, and validateForSave() applies the rules that matter
 * only when saving. An error can therefore come at two stages, and each table row says which one
 * it expects. Amounts are integer cents and the commission rate is in hundredths of a percent, so
 * 1250 means 12.5%.
 */
#include "app/finance/charter_payment_totals.h"

#include "app/core/errors.h"
#include "app/core/row.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <optional>

using namespace pelorin;

namespace {

// Filled by position in the table, so reordering these fields would silently shift the expected
// values. In the cases below balance is gross minus received, and net is gross minus commission
// and costs; both may be negative.
struct Figures {
    qint64 gross, commission, estimatedCommission;
    bool hasActualWithholding;
    qint64 received, balance, platformPaid, costs, net;
};

struct TotalsCase {
    const char* name;
    Row row;
    // Set when construction must fail with this format error.
    const char* constructionError = nullptr;
    // Left empty by the rows whose construction fails, as there is then no object to ask.
    std::optional<Figures> figures = std::nullopt;
    // Set when validateForSave() must fail with this format error.
    const char* saveError = nullptr;
};

// Gives the bare text of a FormatError, or an empty string when nothing is thrown. Another kind of
// exception comes back with a prefix, so it matches neither an expected message nor success.
QString formatErrorOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const FormatError& error) {
        return error.text();
    } catch (const std::exception& error) {
        return QStringLiteral("unexpected error kind: ") + errorText(error);
    }
    return {};
}

} // namespace

// A withheld amount, even 0, replaces the estimated commission: with 12500 estimated and 0
// withheld the commission is 0 and net stays at 100000. A deposit always counts as received, but
// as platform paid only when its method is "platform". That makes 20000 + 10000 = 30000, enough to
// cover 30000 withheld; with a card deposit the platform paid just 10000 and saving is refused.
TEST(CharterPaymentTotals, FiguresRulesAndErrors)
{
    // A row can hold a double, so infinity, NaN and 1e19, which is above the qint64 limit of about
    // 9.22e18, must be refused before any conversion to an integer.
    const double inf = std::numeric_limits<double>::infinity();
    // Commission rounds half up: 1 cent at 5000 is 0.5 and gives 1, at 4999 it gives 0. The order
    // of checks is part of the contract: gross is read first, then the commission range, then the
    // deposit, and the first failure is the one reported. When a sum overflows, the error names
    // the column whose addition passed the limit. Cleaning costs are skipped, unread, when the
    // charterer pays; with no payer given they are read, so bad text there fails.
    const TotalsCase cases[] = {
        {"empty row", Row{}, nullptr, Figures{0, 0, 0, false, 0, 0, 0, 0, 0}},
        {"estimated commission", Row{{"gross_cents", 100000}, {"commission_bps", 1250}}, nullptr,
         Figures{100000, 12500, 12500, false, 0, 100000, 0, 0, 87500}},
        {"half a cent rounds up", Row{{"gross_cents", 1}, {"commission_bps", 5000}}, nullptr,
         Figures{1, 1, 1, false, 0, 1, 0, 0, 0}},
        {"just under half a cent rounds down", Row{{"gross_cents", 1}, {"commission_bps", 4999}}, nullptr,
         Figures{1, 0, 0, false, 0, 1, 0, 0, 1}},
        {"full commission accepted", Row{{"gross_cents", 777}, {"commission_bps", 10000}}, nullptr,
         Figures{777, 777, 777, false, 0, 777, 0, 0, 0}},
        {"commission above 100%", Row{{"gross_cents", 777}, {"commission_bps", 10001}},
         "Commission must be between 0 and 100%"},
        {"real 1500.0 reads as 1500", Row{{"gross_cents", 1500.0}}, nullptr,
         Figures{1500, 0, 0, false, 0, 1500, 0, 0, 1500}},
        {"fraction refused", Row{{"gross_cents", 1500.5}}, "Invalid amount: gross_cents"},
        {"negative refused", Row{{"gross_cents", -1}}, "Invalid amount: gross_cents"},
        {"digit text refused", Row{{"gross_cents", "1500"}}, "Invalid amount: gross_cents"},
        {"infinity refused", Row{{"deposit_cents", inf}}, "Invalid amount: deposit_cents"},
        {"not-a-number refused", Row{{"bank_paid_cents", std::nan("")}}, "Invalid amount: bank_paid_cents"},
        {"real too large for cents refused", Row{{"other_cents", 1e19}}, "Invalid amount: other_cents"},
        {"sum past the integer range refused",
         Row{{"bank_paid_cents", std::numeric_limits<qint64>::max()}, {"card_paid_cents", 1}},
         "Invalid amount: card_paid_cents"},
        {"null amounts read as 0", Row{{"gross_cents", nullptr}, {"cash_paid_cents", nullptr}}, nullptr,
         Figures{0, 0, 0, false, 0, 0, 0, 0, 0}},
        {"withholding 0 is an actual withholding",
         Row{{"gross_cents", 100000}, {"commission_bps", 1250}, {"platform_withheld_cents", 0}}, nullptr,
         Figures{100000, 0, 12500, true, 0, 100000, 0, 0, 100000}},
        {"deposit paid by platform counts as platform paid",
         Row{{"gross_cents", 50000},
             {"deposit_cents", 20000},
             {"deposit_method", "platform"},
             {"platform_paid_cents", 10000},
             {"platform_withheld_cents", 30000}},
         nullptr, Figures{50000, 30000, 0, true, 30000, 20000, 30000, 0, 20000}},
        {"deposit paid by card does not",
         Row{{"gross_cents", 50000},
             {"deposit_cents", 20000},
             {"deposit_method", "card"},
             {"platform_paid_cents", 10000},
             {"platform_withheld_cents", 30000}},
         nullptr, Figures{50000, 30000, 0, true, 30000, 20000, 10000, 0, 20000},
         "Platform withholding exceeds customer platform payments"},
        {"deposit method is case-sensitive", Row{{"deposit_method", "Bank"}}, "Invalid deposit payment method"},
        {"deposit method must be text", Row{{"deposit_method", 1}}, "Invalid deposit payment method"},
        {"withholding rule reported before the balance rule",
         Row{{"gross_cents", 1000}, {"platform_paid_cents", 4000}, {"platform_withheld_cents", 5000}}, nullptr,
         Figures{1000, 5000, 0, true, 4000, -3000, 4000, 0, -4000},
         "Platform withholding exceeds customer platform payments"},
        {"payments above the total", Row{{"gross_cents", 1000}, {"bank_paid_cents", 600}, {"cash_paid_cents", 401}},
         nullptr, Figures{1000, 0, 0, false, 1001, -1, 0, 0, 1000}, "Payments exceed charter total"},
        {"payments settle the total exactly",
         Row{{"gross_cents", 1000},
             {"deposit_cents", 300},
             {"bank_paid_cents", 200},
             {"card_paid_cents", 100},
             {"cash_paid_cents", 400}},
         nullptr, Figures{1000, 0, 0, false, 1000, 0, 0, 0, 1000}},
        {"costs with cleaning paid by the owner",
         Row{{"gross_cents", 10000},
             {"supermarket_cents", 1},
             {"diesel_cents", 2},
             {"laundry_cents", 3},
             {"sailor_cents", 4},
             {"skipper_cents", 5},
             {"other_cents", 6},
             {"cleaning_cents", 100},
             {"cleaning_paid_by", "owner"}},
         nullptr, Figures{10000, 0, 0, false, 0, 10000, 0, 121, 9879}},
        {"cleaning paid by the charterer is neither counted nor read",
         Row{{"gross_cents", 10000},
             {"other_cents", 6},
             {"cleaning_cents", "not a number"},
             {"cleaning_paid_by", "charterer"}},
         nullptr, Figures{10000, 0, 0, false, 0, 10000, 0, 6, 9994}},
        {"cleaning read when its payer is missing", Row{{"cleaning_cents", "not a number"}},
         "Invalid amount: cleaning_cents"},
        {"first bad column in reading order wins",
         Row{{"cash_paid_cents", -5}, {"commission_bps", 20000}, {"gross_cents", 0.25}}, "Invalid amount: gross_cents"},
        {"commission range checked before the deposit", Row{{"deposit_cents", -1}, {"commission_bps", 10001}},
         "Commission must be between 0 and 100%"},
    };

    for (const TotalsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty until emplace() succeeds, which lets the constructor throw inside the lambda while
        // the object outlives it.
        std::optional<CharterPaymentTotals> totals;
        const QString error = formatErrorOf([&] { totals.emplace(c.row); });
        if (c.constructionError) {
            EXPECT_EQ(error, QString::fromUtf8(c.constructionError));
            // There is no object to query after a failed construction, so the remaining checks are
            // skipped.
            continue;
        }
        // Must be an ASSERT: the lines below dereference totals, which is empty if construction
        // failed. It also ends the whole test, so later cases do not run.
        ASSERT_EQ(error, QString());
        if (c.figures) {
            const Figures& f = *c.figures;
            EXPECT_EQ(totals->gross(), f.gross);
            EXPECT_EQ(totals->commission(), f.commission);
            EXPECT_EQ(totals->estimatedCommission(), f.estimatedCommission);
            EXPECT_EQ(totals->hasActualWithholding(), f.hasActualWithholding);
            EXPECT_EQ(totals->received(), f.received);
            EXPECT_EQ(totals->balance(), f.balance);
            EXPECT_EQ(totals->platformPaid(), f.platformPaid);
            EXPECT_EQ(totals->costs(), f.costs);
            EXPECT_EQ(totals->net(), f.net);
        }
        // Runs for rows with figures too, since figures stay readable when saving is refused: a
        // balance of -1 is reported first and rejected here.
        EXPECT_EQ(formatErrorOf([&] { totals->validateForSave(); }),
                  c.saveError ? QString::fromUtf8(c.saveError) : QString());
    }
}
