#pragma once

#include "app/equipment_services/equipment_tab_table.h"
#include "app/equipment_services/services_tab.h"

namespace pelorin {

// The Engines and Service tabs as the maintenance screen holds them: a card's actions run on the
// tab's planned service over the screen, and every tab reads again once one stored something.
class ServicesTabPage {
public:
    static EquipmentTabPage make(ServicesTabKind kind, const EquipmentTabHost& host);
    // Both tabs into the equipment tab table.
    static void contribute();
};

} // namespace pelorin
