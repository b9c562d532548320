/*
 * Paints a hub button whose text is stacked up from the bottom edge. shownLines breaks the label
 * for the current width, and paintEvent uses the number of lines to find where the text starts and
 * where the small icon sits above it. Both take their font from medicalHubTileFont, so the
 * measured breaks match the painted text.
 */
#include "app/safety/medical_hub_tile.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace pelorin {

namespace {

// The tile is a fixed sign, the same in both themes, like the app bar's navy.
const QColor kHubTileNavy(0x0B, 0x20, 0x41);
const QColor kHubTileMiddle(0x0B, 0x50, 0x6A);
const QColor kHubTileTeal(0x0B, 0x84, 0x90);
const QColor kHubTileWave(0x24, 0xB7, 0xC5);
const QColor kHubTileSmallIcon(0x9D, 0xE9, 0xE9);
constexpr int kHubTileMaxLines = 3;
constexpr int kHubTilePadding = 14;

QFont medicalHubTileFont(const QFont& base)
{
    QFont font = base;
    font.setPixelSize(16);
    font.setWeight(QFont::ExtraBold);
    return font;
}

QPainterPath medicalHubWave(qreal w, qreal h)
{
    QPainterPath wave(QPointF(0, 0.76 * h));
    wave.quadTo(QPointF(0.32 * w, 0.68 * h), QPointF(0.6 * w, 0.77 * h));
    // The control points on either side of the join at 0.6 w lie nearly on one line, with slopes
    // 0.09 / 0.28 and 0.08 / 0.25, both about 0.32, so the curve shows no kink there.
    wave.quadTo(QPointF(0.85 * w, 0.85 * h), QPointF(w, 0.74 * h));
    wave.lineTo(w, h);
    wave.lineTo(0, h);
    wave.closeSubpath();
    return wave;
}

} // namespace

MedicalHubTile::MedicalHubTile(const QString& label, MedicalHubIcon icon, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon)
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QStringList MedicalHubTile::shownLines() const
{
    const QFont font = medicalHubTileFont(this->font());
    const QFontMetrics metrics(font);
    // A 200 px tile leaves 172 px for text. One narrower than its two paddings would give a
    // negative width, hence the floor of 1.
    const qreal width = qMax(1, this->width() - 2 * kHubTilePadding);
    QTextLayout layout(text(), font);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == kHubTileMaxLines - 1) {
            // The last line holds the rest of the label, cut with an ellipsis when it is longer.
            lines << metrics.elidedText(text().mid(line.textStart()).trimmed(), Qt::ElideRight, int(width));
            break;
        }
        lines << text().mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

void MedicalHubTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    QPainterPath card;
    card.addRoundedRect(area, 22, 22);
    // The wave and the large icon are drawn as if the card had square corners; the clip trims them
    // to the round ones.
    painter.setClipPath(card);
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0, kHubTileNavy);
    gradient.setColorAt(0.5, kHubTileMiddle);
    gradient.setColorAt(1, kHubTileTeal);
    painter.fillPath(card, gradient);
    QColor wave = kHubTileWave;
    wave.setAlphaF(0.22f);
    painter.fillPath(medicalHubWave(area.width(), area.height()), wave);
    QColor faint = Qt::white;
    faint.setAlphaF(0.17f);
    // On a 200 px wide tile the icon runs from 118 to 208, so the clip cuts off its last 8 px.
    painter.drawPixmap(int(area.width()) - 90 + 8, 12, medicalHubPixmap(m_icon, 90, faint, devicePixelRatioF()));
    if (isDown() || hasFocus()) {
        QColor ripple = Qt::white;
        ripple.setAlphaF(isDown() ? 0.16f : 0.08f);
        painter.fillPath(card, ripple);
    }
    const QFont font = medicalHubTileFont(this->font());
    const QFontMetrics metrics(font);
    const QStringList lines = shownLines();
    // With a height of 160 and two lines of 20 px the text starts at 160 - 14 - 40 = 106, and the
    // small icon's top is at 106 - 29 - 6 = 71.
    int y = height() - kHubTilePadding - int(lines.size()) * metrics.height();
    painter.drawPixmap(kHubTilePadding, y - 29 - 6, medicalHubPixmap(m_icon, 29, kHubTileSmallIcon, devicePixelRatioF()));
    painter.setFont(font);
    painter.setPen(Qt::white);
    for (const QString& line : lines) {
        // drawText takes the baseline, not the top of the line, hence the ascent.
        painter.drawText(QPointF(kHubTilePadding, y + metrics.ascent()), line);
        y += metrics.height();
    }
}

} // namespace pelorin
