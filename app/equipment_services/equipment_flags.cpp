/*
 * Gives each auxiliary system its text key and configuration column, and reads a boat's flags from
 * a configuration row. column builds on key, and fromConfigRow visits the flags through column.
 */
#include "app/equipment_services/equipment_flags.h"

namespace pelorin {

QString EquipmentFlags::key(Flag flag)
{
    // Indexed by Flag, so the order must match the enum; Count is not a valid argument.
    static const char* const keys[Count] = {
        "watermaker",         "air_conditioning",   "bow_thruster", "stern_thruster",       "anchor_windlass",
        "hydraulic_gangway",  "hydraulic_platform", "tender_crane", "tender_davits",        "hydraulic_power_unit",
        "hydraulic_steering", "trim_tabs",          "stabilizers",  "hydraulic_windlasses", "powered_winches",
        "tender_garage_door", "folding_balconies",
    };
    return QString::fromLatin1(keys[flag]);
}

QString EquipmentFlags::column(Flag flag)
{
    return QStringLiteral("has_") + key(flag);
}

EquipmentFlags EquipmentFlags::fromConfigRow(const Row& row)
{
    EquipmentFlags flags;
    for (int i = 0; i < Count; ++i) {
        const SqlValue value = row.value(column(Flag(i)));
        // Null or an integer such as 2 leaves the flag off.
        flags.set(Flag(i), value.isInteger() && value.toInt() == 1);
    }
    return flags;
}

} // namespace pelorin
