#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

namespace pelorin {

// Money as the company expense detail and payment screens write it: grouped euros, a decimal
// comma and " €" (123456 → "1.234,56 €", -1 → "-0,01 €").
QString companyMoney(qint64 cents);

// A company expense or payment date as stored: "2025-03-07".
QString companyDate(const QDate& date);

// An amount as the forms offer it for editing: whole euros, a comma and two digits, no grouping
// (12550 → "125,50").
QString companyAmountText(qint64 cents);

} // namespace pelorin
