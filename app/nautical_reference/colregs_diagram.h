#pragma once

#include "app/nautical_reference/colregs_drawing.h"

#include <QWidget>

namespace pelorin {

// A schematic of an encounter on a dark card: the drawing as wide as the card and 190 high,
// the caption centred under it (also its accessible name).
class ColregsDiagram : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDrawingHeight = 190;
    static constexpr int kCaptionHeight = 30;

    ColregsDiagram(ColregsDiagramType type, const QString& language, QWidget* parent = nullptr);

    ColregsDiagramType type() const { return m_type; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColregsDiagramType m_type;
    QString m_language;
};

// Paints a schematic into a rectangle: the 320 by 190 design space as large as fits, centred.
void paintColregsSchematic(QPainter& painter, const QRectF& area, const ColregsSchematic& schematic);

} // namespace pelorin
