/*
 * Converts between euro amounts and whole hundredths, returning nullopt for what a qint64 cannot
 * hold. parse filters the characters and passes the number to fromEuros for rounding and the range
 * test; the text forms all end in moneyDigits.
 */
#include "app/core/money.h"

#include <cmath>

namespace pelorin {

namespace {

// Digits of the magnitude with two decimals and the given mark; unsigned, so the most negative
// value has a magnitude too.
QString moneyDigits(__int128 hundredths, QChar mark)
{
    unsigned __int128 magnitude = hundredths < 0 ? -static_cast<unsigned __int128>(hundredths)
                                                 : static_cast<unsigned __int128>(hundredths);
    const unsigned cents = unsigned(magnitude % 100);
    magnitude /= 100;
    QString euros;
    // Runs at least once, so amounts under one euro keep a zero: -5 hundredths give "-0,05".
    do {
        euros.prepend(QLatin1Char(char('0' + int(magnitude % 10))));
        magnitude /= 10;
    } while (magnitude != 0);
    return (hundredths < 0 ? QStringLiteral("-") : QString()) + euros + mark
        + QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
}

bool moneyPlainNumber(const QString& text)
{
    bool mark = false;
    bool digit = false;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = true;
        else if (c == QLatin1Char('.') && !mark)
            mark = true;
        else
            return false;
    }
    return digit;
}

} // namespace

std::optional<Money> Money::fromEuros(double euros)
{
    if (!std::isfinite(euros))
        return std::nullopt;
    // The product can fall just below a half: 1.005 * 100.0 is 100.49999999999999, which rounds to
    // 100.
    const double hundredths = std::round(euros * 100.0); // halves away from zero
    // 2^63 is exactly representable; anything at or past it does not fit.
    if (!(hundredths < 9223372036854775808.0) || !(hundredths >= -9223372036854775808.0))
        return std::nullopt;
    // Converting an out-of-range double to an integer is undefined, so the range test must come
    // first.
    return Money(qint64(hundredths));
}

std::optional<Money> Money::parse(const QString& typed)
{
    QString text = typed.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!moneyPlainNumber(text))
        return std::nullopt;
    bool ok = false;
    const double euros = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return fromEuros(euros);
}

QString Money::text() const
{
    return wideText(m_cents);
}

QString Money::plainText() const
{
    return widePlainText(m_cents);
}

QString Money::wideText(__int128 hundredths)
{
    return moneyDigits(hundredths, QLatin1Char(',')) + QStringLiteral(" €");
}

QString Money::widePlainText(__int128 hundredths)
{
    return moneyDigits(hundredths, QLatin1Char('.'));
}

std::optional<Money> Money::plus(Money other) const
{
    qint64 sum = 0;
    if (__builtin_add_overflow(m_cents, other.m_cents, &sum))
        return std::nullopt;
    return Money(sum);
}

std::optional<Money> Money::minus(Money other) const
{
    qint64 difference = 0;
    if (__builtin_sub_overflow(m_cents, other.m_cents, &difference))
        return std::nullopt;
    return Money(difference);
}

} // namespace pelorin
