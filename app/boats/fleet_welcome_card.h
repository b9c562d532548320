#pragma once

#include "app/ui/fleet_icons.h"

#include <QString>

class QFrame;
class QVBoxLayout;
class QWidget;

namespace pelorin {

// One of the fleet welcome's framed choices: its sign, title and line, with its column left
// open for the action below them.
struct FleetWelcomeCard {
    QFrame* card = nullptr;
    QVBoxLayout* column = nullptr;
};

FleetWelcomeCard fleetWelcomeCard(const char* objectName, FleetIcon sign, const QString& title, const QString& line,
                                  QWidget* parent);

} // namespace pelorin
