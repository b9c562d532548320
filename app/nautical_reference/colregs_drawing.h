#pragma once

#include "app/nautical_reference/colregs_rule_summaries.h"

#include <QColor>
#include <QLineF>
#include <QPainterPath>
#include <QPointF>
#include <QSize>
#include <QString>
#include <vector>

namespace pelorin {

// What the collision-regulation drawings show, apart from painting them: the schematics in
// their 320 by 190 design space, the light patterns and day shapes, the blast strips.

// Colours that carry meaning; the drawings sit on a dark navy card in both themes so that the
// lights read as lights.
namespace colregs_colours {
inline const QColor kRed{0xFF, 0x73, 0x7A};
inline const QColor kGreen{0x4B, 0xE2, 0x8B};
inline const QColor kWhite{0xF4, 0xF8, 0xFF};
inline const QColor kStandOn{0x59, 0xD9, 0xDD};
inline const QColor kText{0xEA, 0xF5, 0xF8};
inline const QColor kNavy{0x0B, 0x1E, 0x33};
inline const QColor kShapePanel{0xE8, 0xEE, 0xF2};
inline const QColor kShape{0x00, 0x00, 0x00};
inline const QColor kHull{0x7F, 0xD8, 0xC4};
inline const QColor kHullLine{0xB8, 0xEC, 0xE0};
} // namespace colregs_colours

enum class ColregsDiagramType { crossing, sailingTacks, windwardLeeward };

struct ColregsDiagramBoat {
    QPointF centre;
    QColor colour;
    qreal angle = 0; // radians, clockwise; 0 points up
};

struct ColregsDiagramArrow {
    QPointF from;
    QPointF to;
    QColor colour;
};

struct ColregsDiagramLabel {
    QString text;
    QPointF point;
    QColor colour;
};

struct ColregsSchematic {
    std::vector<ColregsDiagramBoat> boats;
    std::vector<ColregsDiagramArrow> arrows;
    std::vector<ColregsDiagramLabel> labels;
};

inline constexpr QSizeF kColregsDesignSpace{320, 190};

ColregsSchematic colregsSchematic(ColregsDiagramType type, const QString& language);
QString colregsDiagramCaption(ColregsDiagramType type, const QString& language);
// The hull around its centre, bow at (0, -24) before turning.
QPainterPath colregsBoatHull();
// The shaft of an arrow and its two head strokes.
std::vector<QLineF> colregsArrowStrokes(const ColregsDiagramArrow& arrow);
// Where the bow of a boat points, as a unit vector in the design space.
QPointF colregsBoatHeading(const ColregsDiagramBoat& boat);

// The hull outline of a top view in a box of w by h.
QPainterPath colregsTopViewHull(QSizeF box);

enum class ColregsDayShape { ball, diamond, cone };
// A day shape centred on the point: ball 23 across, diamond a square of 19 turned by 45°,
// cone a triangle 30 across with its apex down.
QPainterPath colregsDayShapePath(ColregsDayShape shape, QPointF centre);

struct ColregsLight {
    QColor colour;
};

// One vertical stack of lights with its label under the last one.
struct ColregsLightColumn {
    std::vector<ColregsLight> lights;
    QString label;
};

struct ColregsLightPattern {
    enum class Night { topView, topViewWithMasthead, columns, tagged };
    QString title;
    Night night = Night::columns;
    std::vector<ColregsLightColumn> columns; // side by side; for tagged, one light a column with its tag
    std::vector<ColregsDayShape> dayShapes;
};

// The pattern of a lights row 0 to 8; any other index draws that of 9.
ColregsLightPattern colregsLightPattern(int index, const QString& language);

// The bars of a sounds row's strip, left to right: 22 by 12 short, 60 by 12 prolonged.
std::vector<QSize> colregsBlastStrip(int row);

// What stands above the text of a reference row.
enum class ColregsRowDrawing { none, lightPattern, crossing, blastStrip };
ColregsRowDrawing colregsRowDrawing(ColregsReferenceKind kind, int row);

} // namespace pelorin
