/*
 * Places category tiles in two equal columns and derives the grid's height from its width. The
 * constructor creates the tiles as children, and resizeEvent() positions them by hand instead of
 * using a layout. heightForWidth() and resizeEvent() share tileHeightFor() and the same gap, so
 * the height asked for matches the rows placed.
 */
#include "app/medical_kit/medical_category_grid.h"

#include "app/core/texts.h"
#include "app/medical_kit/medical_nautical_category_tile.h"

namespace pelorin {

namespace {

constexpr int kMedicalGridGap = 14;

} // namespace

MedicalCategoryGrid::MedicalCategoryGrid(const std::vector<MedicalCategoryTileEntry>& entries, const QString& language,
                                         std::function<void(int)> onTap, int tileHeight, qreal widthToHeight,
                                         QWidget* parent)
    : QWidget(parent), m_tileHeight(tileHeight), m_widthToHeight(widthToHeight)
{
    setObjectName(QStringLiteral("medicalCategoryGrid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (size_t index = 0; index < entries.size(); ++index) {
        const MedicalCategoryTileEntry& entry = entries[index];
        auto* tile = new MedicalNauticalCategoryTile(
            pickText(language, entry.nameEl, entry.nameEn), entry.icon, [onTap, index] { onTap(int(index)); }, this);
        tile->setObjectName(QStringLiteral("medicalCategoryTile_") + QString::number(index));
        m_tiles.push_back(tile);
    }
}

int MedicalCategoryGrid::tileHeightFor(int width) const
{
    if (m_tileHeight > 0)
        return m_tileHeight;
    // widthToHeight must not be 0 here. At width 640 and ratio 1 the height is (640 - 14) / 2 =
    // 313.
    return qRound(((width - kMedicalGridGap) / 2.0) / m_widthToHeight);
}

int MedicalCategoryGrid::heightForWidth(int width) const
{
    // Adding one rounds an odd count up: 5 tiles make 3 rows, and at 100 each the height is 3 *
    // 100 + 2 * 14 = 328. Without tiles it is 0.
    const int rows = int((m_tiles.size() + 1) / 2);
    return rows * tileHeightFor(width) + std::max(0, rows - 1) * kMedicalGridGap;
}

QSize MedicalCategoryGrid::sizeHint() const
{
    return QSize(640, heightForWidth(640));
}

void MedicalCategoryGrid::resizeEvent(QResizeEvent*)
{
    const int tileWidth = (width() - kMedicalGridGap) / 2;
    const int tileHeight = tileHeightFor(width());
    for (size_t index = 0; index < m_tiles.size(); ++index) {
        const int row = int(index / 2);
        const int column = int(index % 2);
        // At width 640 the fourth tile, index 3, lands in row 1 and column 1, from x = 327 to the
        // right edge.
        m_tiles[index]->setGeometry(column * (tileWidth + kMedicalGridGap), row * (tileHeight + kMedicalGridGap),
                                    tileWidth, tileHeight);
    }
}

} // namespace pelorin
