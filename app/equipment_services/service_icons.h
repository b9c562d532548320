#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace pelorin {

// The signs of the Engines and Service tabs, drawn on the 24-unit grid.
enum class ServiceSign {
    Timer, // the Engines tab
    Wrench, // the Service tab, other systems, main engines
    PartsBox, // the Parts tab
    InputComponent, // main engines section
    ElectricalService, // generators section
    Sailing, // tenders section
    Bolt, // a generator
    Settings, // hydraulic systems and other parents
    BatteryCharging, // battery groups
    Edit, // RECORD
    History, // HISTORY
    Add, // NEW SERVICE
    Refresh,
    ExpandMore,
    ExpandLess,
};

QIcon serviceIcon(ServiceSign sign, int size, const QColor& color);
QPixmap servicePixmap(ServiceSign sign, int size, const QColor& color, qreal devicePixelRatio = 1.0);

} // namespace pelorin
