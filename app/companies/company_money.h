#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

namespace pelorin {

// A company expense or payment date as stored: "2025-03-07".
QString companyDate(const QDate& date);

// An amount as the forms offer it for editing: whole euros, a comma and two digits, no grouping
// (12550 → "125,50").
QString companyAmountText(qint64 cents);

} // namespace pelorin
