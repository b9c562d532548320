#include "app/personal_finances/personal_finance_entry.h"

namespace pelorin {

PersonalFinanceEntry PersonalFinanceEntry::fromRow(const Row& row)
{
    return {row.value(QStringLiteral("id")).toInt(),          row.value(QStringLiteral("entry_date")).toText(),
            row.value(QStringLiteral("type")).toText(),       row.value(QStringLiteral("category")).toText(),
            row.value(QStringLiteral("amount_cents")).toInt(), row.value(QStringLiteral("note")).toText()};
}

std::vector<PersonalFinanceEntry> PersonalFinanceEntry::fromRows(const Rows& rows)
{
    std::vector<PersonalFinanceEntry> entries;
    entries.reserve(rows.size());
    for (const Row& row : rows)
        entries.push_back(fromRow(row));
    return entries;
}

} // namespace pelorin
