#pragma once

#include "app/medical_kit/medical_hub_icons.h"
#include "app/medical_kit/medical_tile_signs.h"

#include <QAbstractButton>
#include <QString>
#include <functional>

class QPainterPath;

namespace pelorin {

// A large kit tile: the navy-to-teal gradient with its wave, the sign large and faint at the
// top right and small above the label at the bottom left; a tap (or Space with the focus) runs
// onTap. Its colours are the same in both themes. The kit hub cuts its labels at three lines,
// the category pages at four.
class MedicalNauticalCategoryTile : public QAbstractButton {
    Q_OBJECT
public:
    MedicalNauticalCategoryTile(QString label, MedicalTileSign icon, std::function<void()> onTap,
                                QWidget* parent = nullptr, int maxLines = 4);
    MedicalNauticalCategoryTile(QString label, MedicalHubIcon icon, std::function<void()> onTap,
                                QWidget* parent = nullptr, int maxLines = 3);

    // The label as painted, each line cut to the width, the last one with an ellipsis.
    QStringList shownLines() const;

    // The wave over a tile of that size, filled at the bottom.
    static QPainterPath wavePath(const QSizeF& size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    using SignPainter = std::function<QPixmap(int size, const QColor& colour, qreal devicePixelRatio)>;
    MedicalNauticalCategoryTile(QString label, SignPainter sign, std::function<void()> onTap, QWidget* parent,
                                int maxLines);

    QFont labelFont() const;
    qreal labelWidth() const;

    SignPainter m_sign;
    int m_maxLines;
};

} // namespace pelorin
