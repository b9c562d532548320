#pragma once

#include "app/medical_kit/medical_category_grid.h"

#include <QVariant>
#include <QWidget>
#include <vector>

namespace pelorin {

// The nine medicine categories of the kit as tiles; a tile opens that category's list.
class MedicinesCategoriesScreen : public QWidget {
    Q_OBJECT
public:
    // The route's factory (BoatPageArguments).
    static QWidget* fromRoute(const QVariant& arguments);
    // In the order of the medicines composition.
    static const std::vector<MedicalCategoryTileEntry>& medicineCategoryTiles();

    MedicinesCategoriesScreen(QString language, qint64 boatId, QWidget* parent = nullptr);
};

} // namespace pelorin
