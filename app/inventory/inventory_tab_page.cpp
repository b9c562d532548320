/*
 * Registers a factory that builds the inventory screen for the Parts tab when a host asks for it.
 */
#include "app/inventory/inventory_tab_page.h"

#include "app/equipment_services/equipment_tab_table.h"
#include "app/inventory/inventory_screen.h"

namespace pelorin {

void InventoryTabPage::contribute()
{
    EquipmentTabTable::instance().add({EquipmentTab::Parts, [](const EquipmentTabHost& host) {
                                           auto* parts = new InventoryScreen(host.boatId, host.language, host.screen);
                                           // A child hidden explicitly does not appear along with
                                           // its parent; it waits until it is shown.
                                           parts->hide();
                                           return EquipmentTabPage{parts, {}, {}};
                                       }});
}

} // namespace pelorin
