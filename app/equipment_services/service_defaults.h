#pragma once

#include "app/core/row.h"
#include "app/equipment_services/equipment_flags.h"

#include <functional>

namespace pelorin {

// A boat's configuration as far as its default services depend on it. Counts are taken as
// stored; forBoatConfig bounds them.
struct BoatEquipment {
    qint64 engineCount = 1;
    qint64 generatorCount = 0;
    qint64 tenderCount = 0;
    qint64 outboardCount = 0;
    EquipmentFlags flags;
    // Per unit number counted from 1.
    std::function<bool(int)> generatorHasBattery = [](int) { return true; };
    std::function<bool(int)> outboardHasStarter = [](int) { return false; };
    std::function<bool(int)> outboardHasAlternator = [](int) { return false; };
    std::function<bool(int)> outboardHasBattery = [](int) { return false; };

    // From a boat_config row: missing counts are one engine and no generator, tender and
    // outboard counts and the unit questions come from the identities. Throws FormatError when
    // the identities text is not a JSON object.
    static BoatEquipment fromConfigRow(const Row& config);
};

// The default planned services of a configuration. Pure: reads and keeps nothing.
class ServiceDefaults {
public:
    // Rows of `service_key`, `category`, `engine_key`, `name_el`, `name_en`, `interval_hours`,
    // `interval_months`, in schedule order. Counts are first bounded to what the configuration
    // screen offers (engines 1..5, generators, tenders and outboards 0..2), so damaged or foreign
    // data cannot make the list unbounded.
    static Rows forBoatConfig(const BoatEquipment& equipment);
};

} // namespace pelorin
