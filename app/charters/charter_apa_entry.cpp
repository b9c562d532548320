/*
 * Turns rows of the APA ledger into typed entries by column name, so the order of the columns in
 * the query does not matter.
 */
#include "app/charters/charter_apa_entry.h"

#include "app/core/records_from_rows.h"

namespace pelorin {

CharterApaEntry CharterApaEntry::fromRow(const Row& row)
{
    CharterApaEntry entry;
    entry.uuid = row.value(QStringLiteral("uuid")).toText();
    entry.kind = row.value(QStringLiteral("kind")).toText();
    entry.category = row.value(QStringLiteral("category")).toText();
    entry.entryDate = row.value(QStringLiteral("entry_date")).toText();
    // Whole cents, so sums over the entries stay exact.
    entry.amountCents = row.value(QStringLiteral("amount_cents")).toInt();
    entry.location = row.value(QStringLiteral("location")).toText();
    entry.description = row.value(QStringLiteral("description")).toText();
    entry.receiptReference = row.value(QStringLiteral("receipt_reference")).toText();
    // The kind is passed on as stored; no unknown value is refused here.
    return entry;
}

std::vector<CharterApaEntry> CharterApaEntry::fromRows(const Rows& rows)
{
    return recordsFromRows<CharterApaEntry>(rows);
}

} // namespace pelorin
