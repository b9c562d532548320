#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <optional>

namespace pelorin {

// The signs of the fleet's cards and welcome, drawn in one colour on a 24 by 24 grid.
enum class FleetIcon {
    SailingOutlined,
    SailingFilled,
    Speed,
    FishingHook,
    BoatOutlined,
    BoatFilledOutlined,
    StarFilled,
    StarOutlined,
    Group,
    Tune,
    Delete,
    Add,
    Person,
    Business,
    ChevronRight,
    Palette,
    Globe,
    Info,
    BarChart,
    SwapArrows,
};

QPixmap fleetPixmap(FleetIcon icon, int size, const QColor& color, qreal devicePixelRatio = 1.0);
QIcon fleetIcon(FleetIcon icon, int size, const QColor& color);

} // namespace pelorin

namespace pelorin {

// The sign of a boat by its stored vessel type (exact English type names; anything else, or
// none, the motor boat).
FleetIcon _getBoatIcon(const std::optional<QString>& vesselType);

} // namespace pelorin
