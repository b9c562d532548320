/*
 * Parses typed amounts into cents with integer arithmetic only. Both public functions let
 * amountsSplit check the form and bound the whole euros, then join the two parts and refuse zero.
 * They differ in how the upper limit applies.
 */
#include "app/companies/company_amounts.h"

namespace pelorin {

namespace {

constexpr quint64 kAmountsMaxExpenseCents = 9'000'000'000'000'000ULL;
constexpr quint64 kAmountsMaxPaymentEuros = 90'000'000'000'000ULL;

struct AmountsParts {
    quint64 whole = 0;
    quint64 fraction = 0; // hundredths
};

// Accepts ASCII digits only, since the parser subtracts '0' from the character code.
bool amountsIsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Digits, optionally a mark and one or two digits; none when the whole part exceeds maxWhole.
std::optional<AmountsParts> amountsSplit(const QString& typed, quint64 maxWhole)
{
    const QString text = typed.trimmed();
    AmountsParts parts;
    qsizetype i = 0;
    for (; i < text.size() && amountsIsDigit(text[i]); ++i) {
        // The bound is tested after every digit, so the product stays far below the quint64 limit
        // however long the input is.
        parts.whole = parts.whole * 10 + quint64(text[i].unicode() - '0');
        if (parts.whole > maxWhole)
            return std::nullopt;
    }
    // A leading digit is required: ",50" is refused, "0,50" is read.
    if (i == 0)
        return std::nullopt;
    if (i == text.size())
        return parts;
    if (text[i] != QLatin1Char(',') && text[i] != QLatin1Char('.'))
        return std::nullopt;
    const QString decimals = text.mid(i + 1);
    if (decimals.isEmpty() || decimals.size() > 2 || !amountsIsDigit(decimals[0])
        || (decimals.size() == 2 && !amountsIsDigit(decimals[1])))
        return std::nullopt;
    // A single decimal counts tens of cents: "12,5" gives 50 and ends as 1250 cents, "12,05" gives
    // 5 and ends as 1205.
    parts.fraction = quint64(decimals[0].unicode() - '0') * 10
        + (decimals.size() == 2 ? quint64(decimals[1].unicode() - '0') : 0);
    return parts;
}

} // namespace

std::optional<qint64> CompanyAmounts::parseAmountCents(const QString& text)
{
    const std::optional<AmountsParts> parts = amountsSplit(text, kAmountsMaxExpenseCents / 100);
    if (!parts)
        return std::nullopt;
    const quint64 cents = parts->whole * 100 + parts->fraction;
    // The whole-euro bound alone would let 90000000000000,01 through, one cent above the limit.
    if (cents == 0 || cents > kAmountsMaxExpenseCents)
        return std::nullopt;
    return qint64(cents);
}

std::optional<qint64> CompanyAmounts::parseCents(const QString& text)
{
    const std::optional<AmountsParts> parts = amountsSplit(text, kAmountsMaxPaymentEuros);
    if (!parts)
        return std::nullopt;
    const quint64 cents = parts->whole * 100 + parts->fraction;
    if (cents == 0)
        return std::nullopt;
    return qint64(cents);
}

} // namespace pelorin
