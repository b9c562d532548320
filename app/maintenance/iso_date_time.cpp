/*
 * Writes moments as ISO text with milliseconds and reads such text back, checking the shape with
 * one pattern and the ranges with QDate and QTime.
 */
#include "app/maintenance/iso_date_time.h"

#include <QRegularExpression>

namespace pelorin {

QString IsoDateTime::format(const QDateTime& moment)
{
    return moment.toString(Qt::ISODateWithMs);
}

std::optional<QDateTime> IsoDateTime::parse(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Cut or padded to three digits: "5" gives 500 ms, "123456" gives 123, and no fraction gives
    // 0.
    const QString fraction = m.captured(7).left(3).leftJustified(3, QLatin1Char('0'));
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), fraction.toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    if (m.captured(8).isEmpty()) {
        QDateTime local(date, time);
        if (!local.isValid())
            return std::nullopt;
        return local;
    }
    QDateTime utc(date, time, Qt::UTC);
    if (!m.captured(9).isEmpty()) {
        // The offset is taken off to reach UTC: 09:15 with "+02:00" is moved by -7200 seconds to
        // 07:15.
        const int offset = (m.captured(10).toInt() * 60 + m.captured(11).toInt()) * 60;
        utc = utc.addSecs(m.captured(9) == QLatin1String("-") ? offset : -offset);
    }
    return utc;
}

} // namespace pelorin
