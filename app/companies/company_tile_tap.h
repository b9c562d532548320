#pragma once

#include <functional>

class QWidget;

namespace pelorin {

// Makes a card open something when tapped (a left click released on it, outside its own
// buttons) or, once focused, with Enter or Space. The tap runs after the event, so it may
// rebuild the card.
void companyTileOnTap(QWidget* tile, std::function<void()> tap);

} // namespace pelorin
