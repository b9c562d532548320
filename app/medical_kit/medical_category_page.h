#pragma once

#include "app/medical_kit/medical_category_grid.h"

#include <QString>
#include <vector>

class QWidget;

namespace pelorin {

// Lays a category page out on screen: the app bar's title, then the grid whose tile at index
// i opens listRoute for that category, without waiting for it.
void buildMedicalCategoryPage(QWidget* screen, const QString& title, const std::vector<MedicalCategoryTileEntry>& tiles,
                              const QString& language, qint64 boatId, const char* listRoute, int tileHeight,
                              qreal widthToHeight);

} // namespace pelorin
