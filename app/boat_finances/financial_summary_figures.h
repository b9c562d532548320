#pragma once

#include "app/boats/boat.h"
#include "app/core/row.h"

#include <QString>
#include <optional>
#include <vector>

namespace pelorin {

// Everything the financial summary reads, whole tables in their load order.
struct FinancialSummaryData {
    std::vector<Boat> boats; // by name, case-insensitively
    Rows charters; // boat_charters
    Rows expenses; // boat_finance_expenses
    Rows company; // company_expenses
    Rows companies; // owner_companies by name
    Rows boatLinks; // owner_company_boats
    Rows assignments; // company_expense_assignments
    Rows vehicleExpenses; // the derived vehicle cost rows
};

// What the user picked: year 0 is every year, month 0 the full year; company none is the
// first company by name.
struct FinancialSummaryChoice {
    int year = 0;
    int month = 0;
    std::optional<qint64> company;
};

// One boat's figures in hundredths of a euro; result = gross − fees − costs.
struct FinancialBoatSummary {
    QString name;
    qint64 gross = 0;
    qint64 fees = 0;
    qint64 costs = 0;
    qint64 result = 0;
};

// The seven totals in hundredths of a euro.
struct FinancialSummaryTotals {
    qint64 charterRevenue = 0;
    qint64 platformFees = 0;
    qint64 boatExpenses = 0;
    qint64 boatResult = 0;
    qint64 vehicleExpenses = 0;
    qint64 overhead = 0;
    qint64 total = 0;
};

struct FinancialSummary {
    // The company the figures are of: the chosen one while it exists, else the first by name.
    std::optional<qint64> company;
    QString companyName;
    std::vector<FinancialBoatSummary> boats;
    FinancialSummaryTotals totals;
};

// The operating result of a company and its boats for one period, from the rows as read. A
// company expense linked to a boat counts in that boat's costs only when the boat is shown;
// every other counted company expense is general overhead.
class FinancialSummaryFigures {
public:
    FinancialSummaryFigures() = delete;

    // Throws the charter's FormatError for a charter the payment figures refuse, and
    // FormatError "Invalid amount: " with the column for an amount that is not a number or a
    // sum that leaves the integer range.
    static FinancialSummary compute(const FinancialSummaryData& data, const FinancialSummaryChoice& choice);

    // Whether a stored date text falls in the period, by its prefix: "2024-" for the year,
    // "2024-03" for March; no conversion between local time and UTC.
    static bool inPeriod(const SqlValue& stored, int year, int month);
    static std::optional<qint64> effectiveCompany(const Rows& companies, std::optional<qint64> chosen);
    // Hundredths as "1234,56 €": two decimals, a decimal comma, no grouping. Wide, so a sum of
    // two figures is written as it is.
    static QString money(__int128 hundredths);
};

} // namespace pelorin
