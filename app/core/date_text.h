#pragma once

#include <QDate>
#include <QString>

namespace pelorin {

// A calendar date as every screen writes it, in both languages: "18/12/2026".
QString dateText(const QDate& date);
// A stored calendar date ("2026-12-18") written as above; any other text is shown as it stands.
QString storedDateText(const QString& stored);
// The name of a month (1 to 12) in the language: "Δεκέμβριος" / "December"; the number for any
// other value.
QString monthName(int month, const QString& language);

} // namespace pelorin
