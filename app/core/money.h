#pragma once

#include <QString>
#include <QtGlobal>
#include <compare>
#include <optional>

namespace pelorin {

// An amount of money in integer hundredths of a euro. Every typed amount is read with one rule
// and every sum is checked, so one text never gives two results and a total never wraps.
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(qint64 cents) { return Money(cents); }

    // Typed text: blanks around are ignored, a comma or a point is the decimal mark, no sign, no
    // grouping. The number times 100 in double precision, rounded half away from zero, as the
    // forms have always counted ("1,005" is 100 cents, "0,005" is 1). None for anything else,
    // and for an amount whose cents do not fit.
    static std::optional<Money> parse(const QString& typed);
    // Euros held as a real, the same rounding; none when not finite or out of range.
    static std::optional<Money> fromEuros(double euros);

    constexpr qint64 cents() const { return m_cents; }
    double euros() const { return double(m_cents) / 100.0; }

    // "1234,56 €": a decimal comma, two decimals, no grouping, "-" before a negative amount.
    QString text() const;
    // The same digits with a decimal point and no unit: "1234.56", as a form's field holds them.
    QString plainText() const;
    // Hundredths held wider than an amount (a difference of two amounts) in the same two forms,
    // written as they are.
    static QString wideText(__int128 hundredths);
    static QString widePlainText(__int128 hundredths);

    // Checked arithmetic: none when the result does not fit.
    std::optional<Money> plus(Money other) const;
    std::optional<Money> minus(Money other) const;

    friend constexpr auto operator<=>(Money, Money) = default;
    friend constexpr bool operator==(Money, Money) = default;

private:
    constexpr explicit Money(qint64 cents) : m_cents(cents) { }
    qint64 m_cents = 0;
};

} // namespace pelorin
