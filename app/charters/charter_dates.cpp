/*
 * Reads and writes the editor's date texts, bringing the Greek day-first form to year-month-day
 * before one common check.
 */
#include "app/charters/charter_dates.h"

#include <QRegularExpression>

namespace pelorin {

std::optional<QDate> CharterDates::parseDate(const QString& text, const QString& language)
{
    QString candidate = text.trimmed();
    if (language == QLatin1String("el")) {
        static const QRegularExpression dayFirst(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
        const QRegularExpressionMatch match = dayFirst.match(candidate);
        if (match.hasMatch()) {
            // Pads day and month to two digits, which the ISO pattern below demands: "5/3/2025"
            // becomes "2025-03-05".
            candidate = match.captured(3) + QLatin1Char('-') + match.captured(2).rightJustified(2, QLatin1Char('0'))
                + QLatin1Char('-') + match.captured(1).rightJustified(2, QLatin1Char('0'));
        }
    }
    static const QRegularExpression isoForm(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!isoForm.match(candidate).hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(candidate, Qt::ISODate);
    // Writing the date back and comparing it with the input guarantees that an accepted text is
    // exactly the stored form of the date returned.
    if (!date.isValid() || isoDate(date) != candidate)
        return std::nullopt;
    return date;
}

QString CharterDates::displayDate(const QDate& date, const QString& language)
{
    return language == QLatin1String("el") ? date.toString(QStringLiteral("dd/MM/yyyy")) : isoDate(date);
}

QString CharterDates::isoDate(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace pelorin
