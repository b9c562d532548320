/*
 * Turns a stored charter row into the plain values that cards and screens use, keeping "not
 * stored" apart from a real value for the boat and the usage type.
 */
#include "app/charters/charter_summary.h"

namespace pelorin {

CharterSummary CharterSummary::fromRow(const Row& row)
{
    CharterSummary charter;
    charter.uuid = row.value(QStringLiteral("uuid")).toText();
    const SqlValue boatId = row.value(QStringLiteral("boat_id"));
    // Without this test a charter with no boat would come out as one with a boat number, and
    // callers could no longer tell the two apart.
    if (!boatId.isNull())
        charter.boatId = boatId.toInt();
    charter.customerName = row.value(QStringLiteral("customer_name")).toText();
    charter.startDate = row.value(QStringLiteral("start_date")).toText();
    charter.endDate = row.value(QStringLiteral("end_date")).toText();
    charter.usageType = row.value(QStringLiteral("usage_type")).textOrNull();
    charter.charterDays = row.value(QStringLiteral("charter_days")).toInt();
    charter.charterHours = row.value(QStringLiteral("charter_hours")).toReal();
    return charter;
}

} // namespace pelorin
