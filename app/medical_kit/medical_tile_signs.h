#pragma once

#include <QColor>
#include <QPixmap>

namespace pelorin {

// The signs of the medical kit's tiles, drawn in one colour on the 24 by 24 grid.
enum class MedicalTileSign {
    Heart,
    Hospital,
    Healing,
    Psychology,
    Emergency,
    Air,
    Shield,
    WaterDrop,
    LiquidMedication,
    MedicalServices,
    HeartMonitor,
    Vaccines,
    MedicalInformation,
    Accessibility,
    Cleaning,
};

QPixmap medicalTileSignPixmap(MedicalTileSign sign, int size, const QColor& colour, qreal devicePixelRatio);

} // namespace pelorin
