/*
 * Checks the date and the boat of a company ledger write before it is stored. Both checks return
 * silently on good input and throw otherwise, so callers run them ahead of their INSERT or UPDATE.
 */
#include "app/companies/company_ledger_rules.h"

#include "app/boats/boat_store.h"
#include "app/core/errors.h"
#include "app/finance/finance_support.h"
#include "app/store/database.h"

namespace pelorin {

namespace {

bool clrIsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int clrDaysInMonth(int year, int month)
{
    // Indexed by month - 1, so the month must already be 1 to 12.
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && clrIsLeapYear(year) ? 29 : days[month - 1];
}

// Checked by hand rather than through QDate, which has no year 0 while the rule accepts
// "0000-01-01" like any other four-digit year.
bool clrIsCalendarDate(const QString& text)
{
    if (text.size() != 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-'))
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return false;
    const int year = text.left(4).toInt();
    const int month = text.mid(5, 2).toInt();
    const int day = text.mid(8, 2).toInt();
    // The month range is tested first, as the short circuit keeps a month such as 13 out of the
    // table lookup. "2023-02-29" fails here with a limit of 28, "2024-02-29" passes with 29.
    return month >= 1 && month <= 12 && day >= 1 && day <= clrDaysInMonth(year, month);
}

} // namespace

void CompanyLedgerRules::validateCompanyFinancialDate(const QString& date)
{
    if (!clrIsCalendarDate(date))
        throw FinanceSupport::namedArgumentError(QStringLiteral("date"), date, QStringLiteral("Invalid ISO date"));
}

void CompanyLedgerRules::validateCompanyBoatUuid(Database& db, const std::optional<QString>& boatUuid)
{
    if (!boatUuid)
        return;
    const QString trimmed = boatUuid->trimmed();
    // Blanks are refused rather than trimmed away, since callers store the text as given.
    if (trimmed.isEmpty() || trimmed != *boatUuid)
        throw FinanceSupport::namedArgumentError(QStringLiteral("boatUuid"), *boatUuid);
    if (!BoatStore::uuidExists(db, *boatUuid))
        throw StateError(QStringLiteral("Selected boat does not exist."));
}

} // namespace pelorin
