#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>

class QPainter;

namespace pelorin {

// The outlined signs of the vehicle screens, drawn on a 24-unit grid.
enum class VehicleSign {
    Car,
    Motorcycle,
    Truck,
    Bus,
    Helmet, // ATV
    Surfing, // jet ski
    Diving, // sea scooter
    Tractor,
    Forklift,
    Excavator,
    Commute, // "Other" and any unknown type
    Shield, // insurance
    Checklist, // inspection
    Receipt, // road tax and any other obligation
    Calendar,
    Add,
    Delete,
    More,
};

// The sign of a stored vehicle type; the generic one for "Other", a missing or unknown type.
VehicleSign iconForVehicle(const QString& type);
// The sign of an obligation kind.
VehicleSign iconForObligation(const QString& kind);

QPixmap vehicleSignPixmap(VehicleSign sign, int size, const QColor& colour, qreal devicePixelRatio);
QIcon vehicleSignIcon(VehicleSign sign, int size, const QColor& colour);

// The translucent wave along the bottom strip of a vehicle card; depends only on the strip's
// size.
class VehicleCardWavePainter {
public:
    static constexpr int kHeight = 17;
    static constexpr QRgb kColour = 0x334ED3DE; // alpha first
    static void paint(QPainter& painter, QSizeF strip);
};

} // namespace pelorin
