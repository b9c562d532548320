/*
 * Turns database rows of personal entries into typed records, looking each column up by name, so
 * the column order of the query does not matter.
 */
#include "app/personal_finances/personal_finance_entry.h"

#include "app/core/records_from_rows.h"

namespace pelorin {

PersonalFinanceEntry PersonalFinanceEntry::fromRow(const Row& row)
{
    // The braces fill the struct by position, so these values must stay in the order in which its
    // fields are declared.
    return {row.value(QStringLiteral("id")).toInt(),           row.value(QStringLiteral("entry_date")).toText(),
            row.value(QStringLiteral("type")).toText(),        row.value(QStringLiteral("category")).toText(),
            row.value(QStringLiteral("amount_cents")).toInt(), row.value(QStringLiteral("note")).toText()};
}

std::vector<PersonalFinanceEntry> PersonalFinanceEntry::fromRows(const Rows& rows)
{
    return recordsFromRows<PersonalFinanceEntry>(rows);
}

} // namespace pelorin
