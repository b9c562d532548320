/*
 * Turns loosely typed record values into dates and numbers, and numbers back into short display
 * text. The readers answer none for what they cannot use, so a caller can skip the value or put a
 * default in its place.
 */
#include "app/dashboard/dashboard_values.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace pelorin::dashboard_values {

std::optional<QDate> calendarDay(const QString& text)
{
    // The last group refuses longer digit runs: "2024-05-07T10:00" passes, "2024-05-071" does not.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:$|T| )"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // "2024-02-30" fits the pattern and is turned away only here.
    if (!day.isValid())
        return std::nullopt;
    return day;
}

std::optional<double> number(const QString& text)
{
    QString cleaned = text.trimmed();
    // "12,5" reads as 12.5, while "1.234,50" becomes "1.234.50" and gives none.
    cleaned.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = cleaned.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> number(const SqlValue& value)
{
    if (value.isNumber()) {
        const double real = value.toReal();
        return std::isfinite(real) ? std::optional<double>(real) : std::nullopt;
    }
    if (value.isText())
        return number(value.toText());
    return std::nullopt;
}

qint64 roundAway(double value)
{
    return qint64(std::round(value));
}

QString compactMoney(qint64 cents)
{
    const double euros = double(cents) / 100.0;
    const auto withComma = [](double value) {
        return QString::number(value, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
    };
    // The size is judged without the sign, so negative amounts shorten too: 1234567 cents are
    // 12345.67 euros and give "12,3 χιλ. €".
    if (std::fabs(euros) >= 1000000.0)
        return withComma(euros / 1000000.0) + QStringLiteral(" εκ. €");
    if (std::fabs(euros) >= 10000.0)
        return withComma(euros / 1000.0) + QStringLiteral(" χιλ. €");
    return QString::number(roundAway(euros)) + QStringLiteral(" €");
}

QString plainNumber(double value)
{
    // The bound keeps the cast within qint64; larger values and infinities go to the line below.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace pelorin::dashboard_values
