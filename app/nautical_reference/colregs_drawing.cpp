/*
 * Supplies the drawings' content as plain values and paths, which the painting code then draws.
 * The results depend only on the arguments, and coordinates have y growing downwards. Several
 * switches leave one case to the return after them, so a value that matches no case still gets a
 * drawing or caption. colregsRowDrawing chooses what a reference row shows and asks
 * colregsBlastStrip about sounds, so the two agree on which rows have bars.
 */
#include "app/nautical_reference/colregs_drawing.h"

#include "app/core/texts.h"

#include <QtMath>

namespace pelorin {

// The nested braces fill the structs by position: boats as centre, colour, angle; arrows as from,
// to, colour; labels as text, point, colour. Reordering members in the header would break these
// lists.
ColregsSchematic colregsSchematic(ColregsDiagramType type, const QString& language)
{
    using namespace colregs_colours;
    switch (type) {
    case ColregsDiagramType::sailingTacks:
        return {{{{89, 107}, kRed, -0.25}, {{235, 107}, kGreen, 0.25}},
                {{{160, 15}, {160, 52}, kText}, {{55, 88}, {103, 110}, kRed}, {{267, 88}, {220, 110}, kGreen}},
                {{pickText(language, "Άνεμος", "Wind"), {207, 28}, kText},
                 {pickText(language, "Αριστερή μάσκα", "Port tack"), {87, 156}, kRed},
                 {pickText(language, "Δεξιά μάσκα", "Starboard tack"), {236, 156}, kGreen}}};
    // The wind arrow runs down the page from y 31 to y 91, so the boat higher up, at y 69, is the
    // windward one and the boat at y 132 the leeward one.
    case ColregsDiagramType::windwardLeeward:
        return {{{{135, 69}, kRed, 0}, {{207, 132}, kGreen, 0}},
                {{{37, 31}, {37, 91}, kText}},
                {{pickText(language, "Άνεμος", "Wind"), {76, 25}, kText},
                 {pickText(language, "Προσήνεμο", "Windward"), {134, 30}, kRed},
                 {pickText(language, "Υπήνεμο", "Leeward"), {244, 171}, kGreen}}};
    // The angle -π/2 turns the cyan bow to the left, so that boat moves along y = 60 while the red
    // one moves up along x = 100. Their courses meet at (100, 60).
    case ColregsDiagramType::crossing:
        break;
    }
    // The red vessel heads up the page and sees the cyan one ahead on its right, coming from
    // starboard towards the point where their courses cross: red keeps clear.
    return {{{{100, 130}, kRed, 0}, {{232, 60}, kStandOn, -M_PI / 2}},
            {{{100, 100}, {100, 48}, kRed}, {{202, 60}, {150, 60}, kStandOn}},
            {{pickText(language, "Υποχωρεί", "Give way"), {100, 172}, kRed},
             {pickText(language, "Διατηρεί", "Stand on"), {232, 96}, kStandOn}}};
}

// Crossing is the fallback here as in colregsSchematic, so drawing and caption stay matched; a new
// type needs a case in both.
QString colregsDiagramCaption(ColregsDiagramType type, const QString& language)
{
    switch (type) {
    case ColregsDiagramType::sailingTacks:
        return pickText(language, "Διαφορετικές μάσκες (σχηματικά)", "Opposite tacks (schematic)");
    case ColregsDiagramType::windwardLeeward:
        return pickText(language, "Προσήνεμο / υπήνεμο (σχηματικά)", "Windward / leeward (schematic)");
    case ColregsDiagramType::crossing:
        break;
    }
    return pickText(language, "Διασταύρωση μηχανοκίνητων (σχηματικά)", "Power-driven crossing (schematic)");
}

// A quadratic curve only bends towards its control point, so the sides reach about 12.5 from the
// centreline and not 15. The last curve ends where the first began, which closes the outline.
QPainterPath colregsBoatHull()
{
    QPainterPath hull({0, -24});
    hull.quadTo({15, -8}, {12, 14});
    hull.lineTo(0, 23);
    hull.lineTo(-12, 14);
    hull.quadTo({-15, -8}, {0, -24});
    return hull;
}

// Each head stroke runs back from the tip, 10 units long and 0.5 radians (about 29°) off the
// shaft, whatever the shaft's length. For (160, 15) to (160, 52) the direction is π/2 and the
// strokes end near (164.8, 43.2) and (155.2, 43.2).
std::vector<QLineF> colregsArrowStrokes(const ColregsDiagramArrow& arrow)
{
    const QPointF d = arrow.to - arrow.from;
    const qreal direction = qAtan2(d.y(), d.x());
    std::vector<QLineF> strokes{QLineF(arrow.from, arrow.to)};
    for (const qreal turn : {0.5, -0.5})
        strokes.emplace_back(arrow.to, arrow.to - QPointF(10 * qCos(direction + turn), 10 * qSin(direction + turn)));
    return strokes;
}

// This is the upward vector (0, -1) turned clockwise by the angle: 0 gives (0, -1), and π/2 gives
// (1, 0), to the right. It has to agree with the rotation used when the boat is painted.
QPointF colregsBoatHeading(const ColregsDiagramBoat& boat)
{
    return {qSin(boat.angle), -qCos(boat.angle)};
}

// The margins are fixed, not proportional: the stern corners sit 16 in from each side, so the box
// must be wider than 32 or they meet or cross. The stern curve's control point lies below the box,
// but the curve itself gets no lower than h - 5.
QPainterPath colregsTopViewHull(QSizeF box)
{
    const qreal w = box.width();
    const qreal h = box.height();
    QPainterPath hull({w / 2, 2});
    hull.quadTo({w - 3, 28}, {w - 16, h - 13});
    hull.quadTo({w / 2, h + 3}, {16, h - 13});
    hull.quadTo({3, 28}, {w / 2, 2});
    return hull;
}

QPainterPath colregsDayShapePath(ColregsDayShape shape, QPointF centre)
{
    QPainterPath path;
    switch (shape) {
    case ColregsDayShape::ball:
        path.addEllipse(centre, 11.5, 11.5);
        return path;
    case ColregsDayShape::diamond: {
        // Half the diagonal of a square with side 19: 19 / √2 is about 13.4, so the shape is about
        // 26.9 from corner to corner.
        const qreal d = 19 * M_SQRT1_2;
        path.moveTo(centre + QPointF(0, -d));
        path.lineTo(centre + QPointF(d, 0));
        path.lineTo(centre + QPointF(0, d));
        path.lineTo(centre + QPointF(-d, 0));
        path.closeSubpath();
        return path;
    }
    case ColregsDayShape::cone:
        break;
    }
    // Flat side up, apex down.
    path.moveTo(centre + QPointF(-15, -13));
    path.lineTo(centre + QPointF(15, -13));
    path.lineTo(centre + QPointF(0, 13));
    path.closeSubpath();
    return path;
}

// The two top-view kinds come with no columns, so their lights are not listed in the result; the
// columns and tagged kinds list theirs. Within a column the first light is the top one.
ColregsLightPattern colregsLightPattern(int index, const QString& language)
{
    using namespace colregs_colours;
    using Night = ColregsLightPattern::Night;
    using Shape = ColregsDayShape;
    switch (index) {
    case 0:
        return {pickText(language, "Πλευρικοί φανοί", "Sidelights"), Night::topView, {}, {}};
    // The two arcs complete each other: 225° + 135° = 360°.
    case 1:
        return {pickText(language, "Εφίστιος και πρυμναίος", "Masthead and stern lights"),
                Night::tagged,
                {{{{kWhite}}, pickText(language, "Εφίστιος • 225°", "Masthead • 225°")},
                 {{{kWhite}}, pickText(language, "Πρυμναίος • 135°", "Stern • 135°")}},
                {}};
    case 2:
        return {pickText(language, "Μηχανοκίνητο εν πλω", "Power-driven underway"), Night::topViewWithMasthead, {}, {}};
    case 3:
        return {pickText(language, "Ιστιοπλοϊκό μόνο με πανιά", "Sailing under sail alone"), Night::topView, {}, {}};
    // The night view is the same as for the power-driven vessel in case 2; by day the cone sets
    // this row apart.
    case 4:
        return {pickText(language, "Ιστιοπλοϊκό με πρόωση μηχανής", "Sailing vessel using engine"),
                Night::topViewWithMasthead,
                {},
                {Shape::cone}};
    case 5:
        return {pickText(language, "Αγκυροβολημένο", "At anchor"),
                Night::tagged,
                {{{{kWhite}}, pickText(language, "Περίβλεπτος λευκός", "All-round white")}},
                {Shape::ball}};
    case 6:
        return {pickText(language, "Ακυβέρνητο", "Not under command"),
                Night::columns,
                {{{{kRed}, {kRed}}, pickText(language, "Δύο περίβλεπτοι κόκκινοι", "Two all-round red lights")}},
                {Shape::ball, Shape::ball}};
    case 7:
        return {pickText(language, "Περιορισμένης ικανότητας χειρισμών", "Restricted in ability to manoeuvre"),
                Night::columns,
                {{{{kRed}, {kWhite}, {kRed}}, pickText(language, "Κόκκινο • λευκό • κόκκινο", "Red • white • red")}},
                {Shape::ball, Shape::diamond, Shape::ball}};
    // The two columns are alternatives for different kinds of fishing, not lights shown together.
    case 8:
        return {pickText(language, "Αλιευτικό", "Engaged in fishing"),
                Night::columns,
                {{{{kGreen}, {kWhite}}, pickText(language, "Τράτα", "Trawling")},
                 {{{kRed}, {kWhite}}, pickText(language, "Άλλη αλιεία", "Other fishing")}},
                {}};
    // The same two red lights as in case 6, so the label has to say that they come on top of the
    // anchor lights; the day signal has three balls instead of two.
    default:
        break;
    }
    return {pickText(language, "Προσαραγμένο", "Aground"),
            Night::columns,
            {{{{kRed}, {kRed}}, pickText(language, "Επιπλέον των φανών αγκυροβολίας", "In addition to anchor lights")}},
            {Shape::ball, Shape::ball, Shape::ball}};
}

// Gives only the bar sizes, without gaps or positions. A row outside 0 to 6 gives an empty list,
// which colregsRowDrawing takes to mean that nothing is drawn.
std::vector<QSize> colregsBlastStrip(int row)
{
    const QSize s(22, 12);
    const QSize l(60, 12);
    switch (row) {
    case 0:
        return {s};
    case 1:
        return {s, s};
    case 2:
        return {s, s, s};
    case 3:
        return {s, s, s, s, s};
    case 4:
        return {l};
    case 5:
        return {l, l};
    case 6:
        return {l, s, s};
    default:
        return {};
    }
}

ColregsRowDrawing colregsRowDrawing(ColregsReferenceKind kind, int row)
{
    switch (kind) {
    case ColregsReferenceKind::lights:
        return ColregsRowDrawing::lightPattern;
    case ColregsReferenceKind::sounds:
        return colregsBlastStrip(row).empty() ? ColregsRowDrawing::none : ColregsRowDrawing::blastStrip;
    case ColregsReferenceKind::priority:
        break;
    }
    // Head-on (row 2) has no stand-on vessel, so only the crossing row carries the schematic.
    return row == 3 ? ColregsRowDrawing::crossing : ColregsRowDrawing::none;
}

} // namespace pelorin
