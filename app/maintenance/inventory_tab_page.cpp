/*
 * Registers the Parts tab in the equipment tab table as a factory, which builds the inventory
 * screen for the host's boat and language, parents it to the host's screen and hands it over
 * hidden.
 */
#include "app/maintenance/inventory_tab_page.h"

#include "app/maintenance/equipment_tab_table.h"
#include "app/maintenance/inventory_screen.h"

namespace pelorin {

void InventoryTabPage::contribute()
{
    EquipmentTabTable::instance().add({EquipmentTab::Parts, [](const EquipmentTabHost& host) {
                                           auto* parts = new InventoryScreen(host.boatId, host.language, host.screen);
                                           parts->hide();
                                           return EquipmentTabPage{parts, {}, {}};
                                       }});
}

} // namespace pelorin
