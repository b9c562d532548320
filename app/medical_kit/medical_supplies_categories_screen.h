#pragma once

#include "app/medical_kit/medical_category_grid.h"

#include <QVariant>
#include <QWidget>
#include <vector>

namespace pelorin {

// The eight supply categories of the kit as tiles; a tile opens that category's list.
class MedicalSuppliesCategoriesScreen : public QWidget {
    Q_OBJECT
public:
    // The route's factory (BoatPageArguments).
    static QWidget* fromRoute(const QVariant& arguments);
    // In the order of the supplies composition; tile 5 is worded apart from its list's title.
    static const std::vector<MedicalCategoryTileEntry>& supplyCategoryTiles();

    MedicalSuppliesCategoriesScreen(QString language, qint64 boatId, QWidget* parent = nullptr);
};

} // namespace pelorin
