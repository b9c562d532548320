#pragma once

#include "app/medical_kit/medical_tile_signs.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace pelorin {

// A category tile as a page lists it.
struct MedicalCategoryTileEntry {
    QString nameEl;
    QString nameEn;
    MedicalTileSign icon;
};

// The category page's tiles, two to a row; a tile is tileHeight tall, or its width divided by
// widthToHeight when tileHeight is 0.
class MedicalCategoryGrid : public QWidget {
    Q_OBJECT
public:
    MedicalCategoryGrid(const std::vector<MedicalCategoryTileEntry>& entries, const QString& language,
                        std::function<void(int)> onTap, int tileHeight, qreal widthToHeight, QWidget* parent);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int tileHeightFor(int width) const;

    std::vector<QWidget*> m_tiles;
    int m_tileHeight;
    qreal m_widthToHeight;
};

} // namespace pelorin
