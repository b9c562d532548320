#pragma once

#include "app/nautical_reference/colregs_drawing.h"

#include <QFrame>
#include <QSizeF>

class QPainter;

namespace pelorin {

// The lights and day shapes of one vessel state (a row of the lights table) on a dark card:
// its title, "NIGHT • LIGHTS" with the lights, "DAY • SHAPES" with the shapes when it has
// any, and the note that it is a schematic.
class ColregsLightPatterns : public QFrame {
    Q_OBJECT
public:
    ColregsLightPatterns(int index, const QString& language, QWidget* parent = nullptr);

    int index() const { return m_index; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_index;
};

// The hull outline of the top view.
class ColregsHullPainter {
public:
    static void paint(QPainter& painter, QSizeF size);
};

// One light: a circle of 19 in its colour with a faint white rim and a glow around it.
void paintColregsLight(QPainter& painter, QPointF centre, const QColor& colour);

} // namespace pelorin
