#pragma once

#include <QColor>
#include <QPixmap>

namespace pelorin {

// The signs of the medical kit's hub, its results and its guides, drawn in one colour.
enum class MedicalHubIcon {
    Medication,
    MedicalServices,
    Science,
    HealthAndSafety,
    Search,
    Inventory,
};

QPixmap medicalHubPixmap(MedicalHubIcon icon, int size, const QColor& colour, qreal devicePixelRatio);

} // namespace pelorin
