/*
 * Writes dates and month names for display, with fixed patterns and tables instead of the system's
 * locale.
 */
#include "app/core/date_text.h"

#include "app/core/texts.h"

namespace pelorin {

QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString storedDateText(const QString& stored)
{
    const QDate date = QDate::fromString(stored.trimmed(), Qt::ISODate);
    // A text that only looks like a date, such as "2026-02-30", does not parse and comes back
    // unchanged, with its surrounding spaces.
    return date.isValid() ? dateText(date) : stored;
}

QString monthName(int month, const QString& language)
{
    static const char* const greek[] = {"Ιανουάριος",  "Φεβρουάριος", "Μάρτιος",   "Απρίλιος",
                                        "Μάιος",       "Ιούνιος",     "Ιούλιος",   "Αύγουστος",
                                        "Σεπτέμβριος", "Οκτώβριος",   "Νοέμβριος", "Δεκέμβριος"};
    static const char* const english[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    // Checked before the tables are indexed: month 12 reads entry 11, while 13 gives "13".
    if (month < 1 || month > 12)
        return QString::number(month);
    return pickText(language, greek[month - 1], english[month - 1]);
}

} // namespace pelorin
