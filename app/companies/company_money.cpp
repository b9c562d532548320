/*
 * Formats dates and cent amounts as fixed-layout text, independent of the locale.
 */
#include "app/companies/company_money.h"

namespace pelorin {

namespace {

// The magnitude without overflow, also for the smallest qint64.
quint64 companyMoneyMagnitude(qint64 cents)
{
    // Unsigned subtraction wraps by definition, whereas negating the smallest qint64 would
    // overflow.
    return cents < 0 ? quint64(0) - quint64(cents) : quint64(cents);
}

} // namespace

QString companyDate(const QDate& date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString companyAmountText(qint64 cents)
{
    // The sign comes from cents, as the whole part can be zero: -5 gives "-0,05".
    const quint64 magnitude = companyMoneyMagnitude(cents);
    return (cents < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) + QLatin1Char(',')
        + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

} // namespace pelorin
