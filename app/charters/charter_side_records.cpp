/*
 * Reads database rows into three small charter structs, column by column, without checking that a
 * column was there.
 */
#include "app/charters/charter_side_records.h"

namespace pelorin {

BoatCharterModes BoatCharterModes::fromRow(const Row& row)
{
    BoatCharterModes modes;
    // The match is exact, capitals included: "Commercial" leaves the flag false.
    modes.commercial = row.value(QStringLiteral("legal_status")).toText() == QLatin1String("commercial");
    modes.bareboatEnabled = row.value(QStringLiteral("bareboat_enabled")).toInt() == 1;
    modes.crewedEnabled = row.value(QStringLiteral("crewed_enabled")).toInt() == 1;
    return modes;
}

CharterVatSetting CharterVatSetting::fromRow(const Row& row)
{
    // Values are given by position, so their order must follow the struct's fields; with the first
    // two swapped it would still compile.
    return CharterVatSetting{row.value(QStringLiteral("vat_rate")).toReal(),
                             row.value(QStringLiteral("taxable_percent")).toReal(),
                             row.value(QStringLiteral("reviewed")).toInt() == 1};
}

CharterExtraReceipt CharterExtraReceipt::fromRow(const Row& row)
{
    return CharterExtraReceipt{row.value(QStringLiteral("charter_uuid")).toText(),
                               row.value(QStringLiteral("amount_cents")).toInt()};
}

} // namespace pelorin
