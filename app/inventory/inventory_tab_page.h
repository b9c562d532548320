#pragma once

namespace pelorin {

// The parts inventory as the maintenance screen's Parts tab; it follows its records itself.
class InventoryTabPage {
public:
    static void contribute();
};

} // namespace pelorin
