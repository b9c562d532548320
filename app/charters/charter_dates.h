#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace pelorin {

// The date texts of the charter editor: year-month-day everywhere, day/month/year also in Greek.
class CharterDates {
public:
    CharterDates() = delete;

    // The trimmed text as a calendar date; none for anything else, impossible days included
    // (2025-02-30). Greek also reads d/m/yyyy.
    static std::optional<QDate> parseDate(const QString& text, const QString& language);
    // "YYYY-MM-DD", in Greek "DD/MM/YYYY".
    static QString displayDate(const QDate& date, const QString& language);
    static QString isoDate(const QDate& date);
};

} // namespace pelorin
