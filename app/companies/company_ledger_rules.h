#pragma once

#include <QString>
#include <optional>

namespace pelorin {

class Database;

// The date and boat rules that every company expense and payment write applies.
class CompanyLedgerRules {
public:
    // Exactly "YYYY-MM-DD" naming a real calendar day, not trimmed. Otherwise an argument error
    // naming `date` with "Invalid ISO date" and the text.
    static void validateCompanyFinancialDate(const QString& date);
    // No boat passes. A boat uuid must be non-empty without surrounding blanks (argument error
    // naming `boatUuid`) and name a row of `boats` (state error).
    static void validateCompanyBoatUuid(Database& db, const std::optional<QString>& boatUuid);
};

} // namespace pelorin
