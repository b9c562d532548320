#pragma once

#include "app/safety/medical_tile_signs.h"

#include <QString>
#include <QWidget>
#include <functional>

class QPainterPath;

namespace pelorin {

// A large kit tile: the navy-to-teal gradient with its wave, the sign large and faint at the
// top right and small above the label at the bottom left; a tap runs onTap. Its colours are
// the same in both themes. The kit hub cuts its labels at three lines, the category pages at
// four.
class MedicalNauticalCategoryTile : public QWidget {
    Q_OBJECT
public:
    MedicalNauticalCategoryTile(QString label, MedicalTileSign icon, std::function<void()> onTap,
                                QWidget* parent = nullptr, int maxLines = 4);

    // The label as painted, each line cut to the width, the last one with an ellipsis.
    QStringList shownLines() const;

    // The wave over a tile of that size, filled at the bottom.
    static QPainterPath wavePath(const QSizeF& size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QFont labelFont() const;
    qreal labelWidth() const;

    QString m_label;
    MedicalTileSign m_icon;
    std::function<void()> m_onTap;
    int m_maxLines;
    bool m_pressed = false;
};

} // namespace pelorin
