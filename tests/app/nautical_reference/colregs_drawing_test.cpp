/*
 * These tests check the collision-regulation drawings as data, without painting them. The crossing
 * schematic is tested by vector geometry, so its boats, arrows and labels may be moved freely as
 * long as the relations between the vessels hold. Day shapes are measured from their painter
 * paths, and the reference rows and light patterns are compared with tables indexed by row. The
 * coordinates have y growing downwards, which decides the signs and the meaning of top and bottom
 * throughout.
 */
#include "app/nautical_reference/colregs_drawing.h"

#include <QtMath>
#include <QTransform>
#include <algorithm>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The sign is what most checks use: above zero, a points to the same side as b. For two vectors of
// length one the result is the cosine of the angle between them.
qreal colregsDot(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// The vector must not have zero length, as it is divided by it. For example (3, 4) has length 5
// and becomes (0.6, 0.8).
QPointF colregsUnit(QPointF v)
{
    const qreal length = std::hypot(v.x(), v.y());
    return v / length;
}

// Closing a subpath can add its start point again, so a point may occur twice. A cone that started
// and closed at its apex would therefore fail the single-apex check below.
std::vector<QPointF> colregsPathPoints(const QPainterPath& path)
{
    std::vector<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i)
        points.emplace_back(path.elementAt(i).x, path.elementAt(i).y);
    return points;
}

} // namespace

TEST(ColregsDrawingTest, TheCrossingGiveWayVesselHasTheStandOnVesselOnItsStarboardBow)
{
    // The language may change the label texts only, so the geometry is checked again for each one.
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("el")}) {
        const ColregsSchematic crossing = colregsSchematic(ColregsDiagramType::crossing, language);
        ASSERT_EQ(crossing.boats.size(), 2u);
        ASSERT_EQ(crossing.arrows.size(), 2u);
        // Position carries the meaning: index 0 is the vessel that gives way and index 1 the one
        // that stands on, in boats, arrows and labels alike.
        const ColregsDiagramBoat& giveWay = crossing.boats[0];
        const ColregsDiagramBoat& standOn = crossing.boats[1];
        EXPECT_EQ(giveWay.colour, colregs_colours::kRed);
        EXPECT_EQ(standOn.colour, colregs_colours::kStandOn);

        const QPointF heading = colregsBoatHeading(giveWay);
        // For example a boat heading up the page, (0, -1), gets starboard (1, 0), which is to the
        // right.
        const QPointF starboard(-heading.y(), heading.x()); // a quarter turn clockwise, y down
        const QPointF toStandOn = standOn.centre - giveWay.centre;
        EXPECT_GT(colregsDot(toStandOn, starboard), 0) << "on the starboard side";
        EXPECT_GT(colregsDot(toStandOn, heading), 0) << "forward of the beam";

        // Each bow points along its own arrow, which starts ahead of the boat.
        for (size_t i = 0; i < 2; ++i) {
            const ColregsDiagramArrow& arrow = crossing.arrows[i];
            EXPECT_EQ(arrow.colour, crossing.boats[i].colour);
            // With a heading of length one, a value above 0.99 allows the arrow to stray by about
            // 8 degrees at most.
            EXPECT_GT(colregsDot(colregsUnit(arrow.to - arrow.from), colregsBoatHeading(crossing.boats[i])), 0.99);
            EXPECT_GT(colregsDot(arrow.from - crossing.boats[i].centre, colregsBoatHeading(crossing.boats[i])), 0);
        }
        // The courses cross ahead of both vessels, and everything stays inside the design space.
        const QLineF red(crossing.arrows[0].from, crossing.arrows[0].to);
        const QLineF cyan(crossing.arrows[1].from, crossing.arrows[1].to);
        QPointF meeting;
        // Only parallel lines give NoIntersection; lines that meet beyond their ends still count.
        // The loop after this therefore checks that the meeting point lies ahead of both boats.
        ASSERT_NE(red.intersects(cyan, &meeting), QLineF::NoIntersection);
        for (const ColregsDiagramBoat& boat : crossing.boats)
            EXPECT_GT(colregsDot(meeting - boat.centre, colregsBoatHeading(boat)), 0);
        const QRectF space(QPointF(0, 0), kColregsDesignSpace);
        for (const ColregsDiagramBoat& boat : crossing.boats) {
            // The calls apply to the hull in reverse order: it is rotated about its own origin and
            // then moved to its centre. Swapping them would swing the centre around the corner of
            // the drawing.
            QTransform placed;
            placed.translate(boat.centre.x(), boat.centre.y());
            placed.rotateRadians(boat.angle);
            EXPECT_TRUE(space.contains(placed.map(colregsBoatHull()).boundingRect()));
        }
        ASSERT_EQ(crossing.labels.size(), 2u);
        EXPECT_EQ(crossing.labels[0].text,
                  language == QLatin1String("el") ? QStringLiteral("Υποχωρεί") : QStringLiteral("Give way"));
        EXPECT_EQ(crossing.labels[0].colour, colregs_colours::kRed);
        EXPECT_EQ(crossing.labels[1].text,
                  language == QLatin1String("el") ? QStringLiteral("Διατηρεί") : QStringLiteral("Stand on"));
        EXPECT_EQ(crossing.labels[1].colour, colregs_colours::kStandOn);
    }
}

TEST(ColregsDrawingTest, DayShapesHaveTheirSizesAndTheConePointsDown)
{
    const QPointF centre(50, 40);
    const QRectF ball = colregsDayShapePath(ColregsDayShape::ball, centre).boundingRect();
    EXPECT_DOUBLE_EQ(ball.width(), 23);
    EXPECT_EQ(ball.center(), centre);
    const QRectF diamond = colregsDayShapePath(ColregsDayShape::diamond, centre).boundingRect();
    // The diagonal is about 26.87, an irrational number reached through a rotation, so it is
    // compared with a small tolerance.
    EXPECT_NEAR(diamond.width(), 19 * M_SQRT2, 1e-9); // a square of 19 turned by 45°
    EXPECT_NEAR(diamond.height(), 19 * M_SQRT2, 1e-9);

    const std::vector<QPointF> cone = colregsPathPoints(colregsDayShapePath(ColregsDayShape::cone, centre));
    // With y growing downwards the largest y is the bottom of the cone and the smallest its top.
    const qreal bottom = std::max_element(cone.begin(), cone.end(), [](QPointF a, QPointF b) {
                             return a.y() < b.y();
                         })->y();
    const qreal top = std::min_element(cone.begin(), cone.end(), [](QPointF a, QPointF b) {
                          return a.y() < b.y();
                      })->y();
    std::vector<QPointF> lowest;
    std::vector<QPointF> highest;
    for (const QPointF& p : cone) {
        // qFuzzyCompare is relative and unsuited to values near zero, which is a reason to keep
        // the test centre well away from the origin.
        if (qFuzzyCompare(p.y(), bottom))
            lowest.push_back(p);
        if (qFuzzyCompare(p.y(), top))
            highest.push_back(p);
    }
    ASSERT_EQ(lowest.size(), 1u) << "a single apex at the bottom";
    EXPECT_DOUBLE_EQ(lowest.front().x(), centre.x());
    // At least two and not exactly two, because the point that closes the path may repeat a
    // corner. The width check takes the first two in path order, which must be the two ends of the
    // base.
    ASSERT_GE(highest.size(), 2u) << "the flat base on top";
    EXPECT_DOUBLE_EQ(std::abs(highest[0].x() - highest[1].x()), 30);
}

TEST(ColregsDrawingTest, EachReferenceRowCarriesItsOwnDrawing)
{
    using Drawing = ColregsRowDrawing;
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(colregsRowDrawing(ColregsReferenceKind::lights, row), Drawing::lightPattern) << row;
    // Row 3 alone has a drawing; inserting or reordering a priority row means moving the crossing
    // entry with it.
    const Drawing priority[] = {Drawing::none, Drawing::none, Drawing::none, Drawing::crossing, Drawing::none,
                                Drawing::none, Drawing::none, Drawing::none, Drawing::none};
    for (int row = 0; row < 9; ++row)
        EXPECT_EQ(colregsRowDrawing(ColregsReferenceKind::priority, row), priority[row]) << "priority row " << row;

    const QSize s(22, 12);
    const QSize l(60, 12);
    // A short blast is 22 wide and a long one 60, both 12 high. Row 6, for example, is one long
    // and two short, and the comparison checks their order as well. The last two rows have no
    // strip.
    const std::vector<QSize> strips[] = {{s}, {s, s}, {s, s, s}, {s, s, s, s, s}, {l}, {l, l}, {l, s, s}, {}, {}};
    for (int row = 0; row < 9; ++row) {
        EXPECT_EQ(colregsBlastStrip(row), strips[row]) << "sounds row " << row;
        // The limit of 7 has to agree with the table above: rows 0 to 6 have blasts to draw, rows
        // 7 and 8 have none.
        EXPECT_EQ(colregsRowDrawing(ColregsReferenceKind::sounds, row), row < 7 ? Drawing::blastStrip : Drawing::none)
            << row;
    }
}

TEST(ColregsDrawingTest, EveryLightPatternShowsItsNightAndDaySections)
{
    using Night = ColregsLightPattern::Night;
    using Shape = ColregsDayShape;
    // The position in the table is the pattern's index. Top-view patterns list no columns, so
    // their expected light counts are empty; index 7, for example, expects one column of three
    // lights and the shapes ball, diamond, ball.
    const struct {
        Night night;
        std::vector<int> columnLights; // lights per column (one column per tagged light)
        std::vector<Shape> day;
        const char* title;
    } cases[] = {
        {Night::topView, {}, {}, "Sidelights"},
        {Night::tagged, {1, 1}, {}, "Masthead and stern lights"},
        {Night::topViewWithMasthead, {}, {}, "Power-driven underway"},
        {Night::topView, {}, {}, "Sailing under sail alone"},
        {Night::topViewWithMasthead, {}, {Shape::cone}, "Sailing vessel using engine"},
        {Night::tagged, {1}, {Shape::ball}, "At anchor"},
        {Night::columns, {2}, {Shape::ball, Shape::ball}, "Not under command"},
        {Night::columns, {3}, {Shape::ball, Shape::diamond, Shape::ball}, "Restricted in ability to manoeuvre"},
        {Night::columns, {2, 2}, {}, "Engaged in fishing"},
        {Night::columns, {2}, {Shape::ball, Shape::ball, Shape::ball}, "Aground"},
    };
    for (int index = 0; index < 10; ++index) {
        const ColregsLightPattern pattern = colregsLightPattern(index, QStringLiteral("en"));
        const auto& c = cases[index];
        EXPECT_EQ(pattern.night, c.night) << index;
        EXPECT_EQ(pattern.title, QString::fromUtf8(c.title)) << index;
        std::vector<int> lights;
        // Each column is reduced to its number of lights, so {2, 2} for fishing means two columns
        // of two and would not match one column of four.
        for (const ColregsLightColumn& column : pattern.columns)
            lights.push_back(int(column.lights.size()));
        EXPECT_EQ(lights, c.columnLights) << index;
        EXPECT_EQ(pattern.dayShapes, c.day) << index;
    }
    // The fishing columns: green over white for trawling, red over white for other fishing.
    const ColregsLightPattern fishing = colregsLightPattern(8, QStringLiteral("el"));
    // The table counts lights but not their colours, so the upper light of each fishing column is
    // checked here; swapping the columns would pass the counts and fail here.
    EXPECT_EQ(fishing.columns[0].lights[0].colour, colregs_colours::kGreen);
    EXPECT_EQ(fishing.columns[1].lights[0].colour, colregs_colours::kRed);
    EXPECT_EQ(fishing.columns[0].label, QStringLiteral("Τράτα"));
    // Any index outside 0 to 8 draws the aground pattern.
    for (const int index : {9, 10, -1})
        EXPECT_EQ(colregsLightPattern(index, QStringLiteral("en")).title, QStringLiteral("Aground")) << index;
}
