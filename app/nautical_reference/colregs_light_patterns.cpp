/*
 * Draws the card for one row of the lights table. The constructor fetches the pattern by index and
 * stacks child widgets in a column: first the night lights, as a top view of the hull or as
 * columns of lights, then the day shapes if the row has some. The child widgets take their size
 * from constants or from the pattern when they are built and paint from their own copies, so
 * nothing here updates a card later. The height sums repeat the steps of the paint loops, and the
 * two must be changed together.
 */
#include "app/nautical_reference/colregs_light_patterns.h"

#include "app/core/texts.h"
#include "app/ui/plain_label.h"

#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <algorithm>

namespace pelorin {

namespace {

constexpr qreal kColregsDot = 19;
constexpr int kColregsTagHeight = 14;

// Centres the text in a box 160 wide whose top edge lies at topCentre. The font and pen it sets
// stay set on the painter, so a caller that needs its own must set them again.
void paintColregsTag(QPainter& painter, QPointF topCentre, const QString& text)
{
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(colregs_colours::kText);
    painter.drawText(QRectF(topCentre.x() - 80, topCentre.y(), 160, kColregsTagHeight), Qt::AlignCenter, text);
}

// The top view: the hull in a 240 by 150 area, the side lights at its upper corners, the
// stern light at its foot and, when shown, the masthead light on the centre line.
class ColregsTopView : public QWidget {
public:
    ColregsTopView(bool masthead, const QString& language, QWidget* parent)
        : QWidget(parent), m_masthead(masthead), m_language(language)
    {
        setFixedSize(240, 150);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        using namespace colregs_colours;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.save();
        // The hull is 100 wide and starts at x 70, so its middle falls on x 120, where the
        // masthead and stern lights sit. The restore afterwards puts the origin back, since the
        // light positions are in widget coordinates.
        painter.translate(70, 7);
        ColregsHullPainter::paint(painter, QSizeF(100, 136));
        painter.restore();
        const auto light = [&](QPointF at, const QColor& colour, const char* el, const char* en) {
            paintColregsLight(painter, at, colour);
            // The tag starts half a dot plus 2 below the light's centre: for the stern light at y
            // 112 that is 123.5, and the tag ends at 137.5, inside the widget's height of 150.
            paintColregsTag(painter, at + QPointF(0, kColregsDot / 2 + 2), pickText(m_language, el, en));
        };
        light({40, 24}, kRed, "Αριστερός", "Port");
        light({200, 24}, kGreen, "Δεξιός", "Starboard");
        if (m_masthead)
            light({120, 48}, kWhite, "Εφίστιος", "Masthead");
        light({120, 112}, kWhite, "Πρυμναίος", "Stern");
    }

private:
    bool m_masthead;
    QString m_language;
};

// Columns of lights side by side (28 apart), or lights one above the other with their tags.
class ColregsLightStack : public QWidget {
public:
    ColregsLightStack(ColregsLightPattern pattern, QWidget* parent) : QWidget(parent), m_pattern(std::move(pattern))
    {
        // Measured from m_pattern, which the initialiser has already filled; the parameter has
        // been moved from by now.
        setFixedHeight(int(contentHeight()));
        setMinimumWidth(240);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal centre = width() / 2.0;
        if (m_pattern.night == ColregsLightPattern::Night::tagged) {
            qreal y = 6;
            for (const ColregsLightColumn& tagged : m_pattern.columns) {
                // Draws the first light of each entry, so in this layout a column must hold at
                // least one.
                paintColregsLight(painter, {centre, y + kColregsDot / 2}, tagged.lights.front().colour);
                paintColregsTag(painter, {centre, y + kColregsDot + 2}, tagged.label);
                // One entry takes dot 19, gap 2, tag 14 and gap 16, 51 in sum; contentHeight()
                // counts the same.
                y += kColregsDot + 2 + kColregsTagHeight + 16;
            }
            return;
        }
        const qreal pitch = 96 + 28;
        // Spreads the columns evenly around the centre: at width 240 two columns land on 120 - 62
        // = 58 and on 182. The count becomes a qreal before 1 is taken off, so an empty list
        // cannot wrap round as an unsigned number would.
        const qreal first = centre - pitch * (qreal(m_pattern.columns.size()) - 1) / 2;
        for (size_t c = 0; c < m_pattern.columns.size(); ++c) {
            const ColregsLightColumn& column = m_pattern.columns[c];
            const qreal x = first + pitch * qreal(c);
            qreal y = 6;
            for (const ColregsLight& light : column.lights) {
                paintColregsLight(painter, {x, y + kColregsDot / 2}, light.colour);
                y += kColregsDot + 8;
            }
            // y already includes the gap of 8 after the last light; 4 takes its place, so the tag
            // sits close under its own column even when a neighbour is taller.
            paintColregsTag(painter, {x, y - 8 + 4}, column.label);
        }
    }

private:
    qreal contentHeight() const
    {
        if (m_pattern.night == ColregsLightPattern::Night::tagged)
            return 6 + qreal(m_pattern.columns.size()) * (kColregsDot + 2 + kColregsTagHeight + 16) - 10;
        size_t most = 0;
        for (const ColregsLightColumn& column : m_pattern.columns)
            most = std::max(most, column.lights.size());
        // Sized for the tallest column: two lights give 6 + 54 - 8 + 4 + 14 + 6 = 76, the last 6
        // being the bottom margin.
        return 6 + qreal(most) * (kColregsDot + 8) - 8 + 4 + kColregsTagHeight + 6;
    }

    ColregsLightPattern m_pattern;
};

// The day shapes stacked on a light panel.
class ColregsDayShapes : public QWidget {
public:
    ColregsDayShapes(std::vector<ColregsDayShape> shapes, QWidget* parent)
        : QWidget(parent), m_shapes(std::move(shapes))
    {
        // 32 for each shape and 8 above and below: two shapes make 80, and paintEvent() places
        // them at y 24 and 56, each 24 from the nearer edge.
        setFixedHeight(int(16 + 32 * qreal(m_shapes.size())));
        setMinimumWidth(240);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF panel(width() / 2.0 - 30, 0, 60, height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(colregs_colours::kShapePanel);
        painter.drawRoundedRect(panel, 10, 10);
        painter.setBrush(colregs_colours::kShape);
        qreal y = 8 + 16;
        for (const ColregsDayShape shape : m_shapes) {
            painter.drawPath(colregsDayShapePath(shape, {panel.center().x(), y}));
            y += 32;
        }
    }

private:
    std::vector<ColregsDayShape> m_shapes;
};

QLabel* colregsPatternLabel(const QString& text, int size, int weight, QWidget* parent)
{
    QLabel* label = plainLabel(text, size, weight, colregs_colours::kText, parent);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

// The halo's radius is 8 more than the dot's, 17.5 in all. It starts to fade at half of that,
// 8.75, just inside the dot's radius of 9.5, so the dot painted afterwards covers the start of the
// fade. save() and restore() keep the caller's pen and brush.
void paintColregsLight(QPainter& painter, QPointF centre, const QColor& colour)
{
    painter.save();
    QColor glow = colour;
    glow.setAlphaF(0.3);
    QColor clear = colour;
    clear.setAlphaF(0);
    QRadialGradient halo(centre, kColregsDot / 2 + 8);
    halo.setColorAt(0.5, glow);
    halo.setColorAt(1, clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(halo);
    painter.drawEllipse(centre, kColregsDot / 2 + 8, kColregsDot / 2 + 8);
    QColor rim = Qt::white;
    rim.setAlphaF(0.5);
    painter.setPen(QPen(rim, 1));
    painter.setBrush(colour);
    painter.drawEllipse(centre, kColregsDot / 2, kColregsDot / 2);
    painter.restore();
}

// Leaves its pen and brush set on the painter, so a caller that goes on painting wraps it in
// save() and restore().
void ColregsHullPainter::paint(QPainter& painter, QSizeF size)
{
    QColor fill = colregs_colours::kHull;
    fill.setAlphaF(0.12);
    painter.setPen(QPen(colregs_colours::kHullLine, 2));
    painter.setBrush(fill);
    painter.drawPath(colregsTopViewHull(size));
    QColor line = colregs_colours::kHullLine;
    line.setAlphaF(0.3);
    painter.setPen(QPen(line, 1));
    painter.drawLine(QPointF(size.width() / 2, 20), QPointF(size.width() / 2, size.height() - 14));
}

ColregsLightPatterns::ColregsLightPatterns(int index, const QString& language, QWidget* parent)
    : QFrame(parent), m_index(index)
{
    setObjectName(QStringLiteral("colregsLightPatterns"));
    const ColregsLightPattern pattern = colregsLightPattern(index, language);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    QLabel* title = colregsPatternLabel(pattern.title, 15, 700, this);
    title->setObjectName(QStringLiteral("colregsPatternTitle"));
    column->addWidget(title);
    column->addWidget(colregsPatternLabel(pickText(language, "ΝΥΧΤΑ • ΦΑΝΟΙ", "NIGHT • LIGHTS"), 11, 600, this));
    const bool topView = pattern.night == ColregsLightPattern::Night::topView
        || pattern.night == ColregsLightPattern::Night::topViewWithMasthead;
    if (topView) {
        column->addWidget(colregsPatternLabel(pickText(language, "ΠΛΩΡΗ ↑", "BOW ↑"), 10, 600, this));
        // The top view has a fixed size and is centred by the layout, while the light stack takes
        // the card's width and centres its own drawing.
        column->addWidget(
            new ColregsTopView(pattern.night == ColregsLightPattern::Night::topViewWithMasthead, language, this), 0,
            Qt::AlignHCenter);
        QLabel* note = colregsPatternLabel(
            pickText(language, "Κάτοψη: ενδεικτικές θέσεις, όχι ταυτόχρονη ορατότητα όλων των φανών.",
                     "Top view: indicative positions, not all lights visible simultaneously."),
            10, 400, this);
        column->addWidget(note);
    } else {
        column->addWidget(new ColregsLightStack(pattern, this));
    }
    if (!pattern.dayShapes.empty()) {
        auto* divider = new QFrame(this);
        divider->setObjectName(QStringLiteral("colregsDaySection"));
        divider->setFixedHeight(1);
        divider->setStyleSheet(QStringLiteral("background: rgba(234, 245, 248, 0.25);"));
        column->addWidget(divider);
        column->addWidget(colregsPatternLabel(pickText(language, "ΗΜΕΡΑ • ΣΧΗΜΑΤΑ", "DAY • SHAPES"), 11, 600, this));
        column->addWidget(new ColregsDayShapes(pattern.dayShapes, this));
    }
    QLabel* note = colregsPatternLabel(
        pickText(
            language,
            "Εκπαιδευτικό σχήμα. Δεν απεικονίζει πλήρη διάταξη ή όλες τις εξαιρέσεις. Συμβουλευτείτε τον αντίστοιχο κανόνα ΔΚΑΣ.",
            "Educational schematic. Not a complete light arrangement or all exceptions. Consult the applicable COLREG rule."),
        10, 400, this);
    note->setObjectName(QStringLiteral("colregsPatternNote"));
    column->addWidget(note);
}

// QFrame's own painting is not called; the rounded ground is drawn here and the child widgets
// appear on top of it.
void ColregsLightPatterns::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colregs_colours::kNavy);
    painter.drawRoundedRect(QRectF(rect()), 16, 16);
}

} // namespace pelorin
