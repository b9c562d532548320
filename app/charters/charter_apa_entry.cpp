#include "app/charters/charter_apa_entry.h"

namespace pelorin {

CharterApaEntry CharterApaEntry::fromRow(const Row& row)
{
    CharterApaEntry entry;
    entry.uuid = row.value(QStringLiteral("uuid")).toText();
    entry.kind = row.value(QStringLiteral("kind")).toText();
    entry.category = row.value(QStringLiteral("category")).toText();
    entry.entryDate = row.value(QStringLiteral("entry_date")).toText();
    entry.amountCents = row.value(QStringLiteral("amount_cents")).toInt();
    entry.location = row.value(QStringLiteral("location")).toText();
    entry.description = row.value(QStringLiteral("description")).toText();
    entry.receiptReference = row.value(QStringLiteral("receipt_reference")).toText();
    return entry;
}

std::vector<CharterApaEntry> CharterApaEntry::fromRows(const Rows& rows)
{
    std::vector<CharterApaEntry> entries;
    entries.reserve(rows.size());
    for (const Row& row : rows)
        entries.push_back(fromRow(row));
    return entries;
}

} // namespace pelorin
