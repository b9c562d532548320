#pragma once

#include "app/core/row.h"
#include "app/core/sql_value.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace pelorin {

// Lenient readers for record values on the dashboard: records come from several tables and
// older backups, so a value of an unexpected kind reads as "none" instead of failing.
namespace dashboard_values {

// The calendar day a text begins with ("yyyy-MM-dd" followed by the end, a "T" or a blank);
// none for anything else, including days that do not exist.
std::optional<QDate> calendarDay(const QString& text);

// A number as a real; a text read as a decimal number after trimming, with "," taken as ".".
// None for anything else, and for infinities and NaN.
std::optional<double> number(const SqlValue& value);
std::optional<double> number(const QString& text);

// Nearest whole number, halves away from zero.
qint64 roundAway(double value);

// The short money text of the overview card: "123 €", "12,3 χιλ. €", "2,5 εκ. €".
QString compactMoney(qint64 cents);

// A number written as a whole number when it has no fraction ("3"), otherwise in its shortest
// decimal form ("2.5").
QString plainNumber(double value);

} // namespace dashboard_values
} // namespace pelorin
