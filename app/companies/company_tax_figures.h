#pragma once

#include "app/core/money.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace pelorin {

class SqlValue;
struct CompanyTaxSources;

// The year a report covers and how much of it counts.
struct CompanyTaxPeriod {
    int taxYear = 0;
    bool onlyThroughToday = true;
    QDate today; // local
};

struct CompanyTaxCategory {
    QString label;
    qint64 cents = 0;
};

// One company's revenue and expenses for a tax year and the year before, in cents.
struct CompanyTaxFigures {
    std::array<qint64, 12> monthlyRevenue{}; // index 0 is January
    std::array<qint64, 12> monthlyExpenses{};
    qint64 previousRevenue = 0;
    qint64 previousExpenses = 0;
    std::vector<CompanyTaxCategory> categories; // in the order first met
    qint64 revenueTotal = 0;
    qint64 expenseTotal = 0;

    // The categories by amount, largest first; equal amounts keep the order first met.
    std::vector<CompanyTaxCategory> breakdown() const;
};

// The recorded result before tax: revenue less expenses, none when it does not fit an amount.
std::optional<Money> companyTaxResult(qint64 revenueCents, qint64 expenseCents);

// The calendar date a stored date counts on: a text without zone in local time, one with "Z"
// or an offset in UTC. None for anything that does not parse, so that record is left out.
std::optional<QDate> companyTaxDate(const SqlValue& value);

// Gathers the figures of the company: its boats' charters (revenue, commission and charter
// costs) and expenses, its company expenses (an unassigned one only while it is the only
// company; none tied to another company's boat) and its vehicles' costs. Amounts are the
// columns' numbers cut to whole cents, a missing one 0; a value that is not a number, a charter
// that CharterPaymentTotals refuses or a sum beyond the integer range fails with a FormatError.
// Category labels are in the language given.
CompanyTaxFigures gatherCompanyTaxFigures(const CompanyTaxSources& sources, qint64 companyId,
                                          const CompanyTaxPeriod& period, const QString& language);

} // namespace pelorin
