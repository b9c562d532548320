#pragma once

#include "app/core/row.h"

#include <QString>
#include <array>

namespace pelorin {

// Which of the seventeen auxiliary and deck systems a boat carries. Each system's equipment key
// is also its flag column without the "has_" prefix.
class EquipmentFlags {
public:
    // In the column order of boat_config.
    enum Flag {
        Watermaker,
        AirConditioning,
        BowThruster,
        SternThruster,
        AnchorWindlass,
        HydraulicGangway,
        HydraulicPlatform,
        TenderCrane,
        TenderDavits,
        HydraulicPowerUnit,
        HydraulicSteering,
        TrimTabs,
        Stabilizers,
        HydraulicWindlasses,
        PoweredWinches,
        TenderGarageDoor,
        FoldingBalconies,
        Count
    };

    // "watermaker", "air_conditioning", …
    static QString key(Flag flag);
    // "has_watermaker", …
    static QString column(Flag flag);

    // A flag is on exactly when its column holds the integer 1.
    static EquipmentFlags fromConfigRow(const Row& row);

    bool has(Flag flag) const { return m_on[flag]; }
    void set(Flag flag, bool on) { m_on[flag] = on; }

private:
    std::array<bool, Count> m_on{};
};

} // namespace pelorin
