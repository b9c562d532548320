/*
 * Paints one inbox category as a button, entirely by hand and without child widgets. The title
 * lives in the button's own text, while the subtitle, count and selection are members that
 * paintEvent reads. The setters store a value and request a repaint, so the tile's look follows
 * from its current state alone. Painting runs from back to front: gradient, faint sign, texts,
 * outline.
 */
#include "app/dashboard/inbox_category_tile.h"

#include "app/ui/cut_lines.h"
#include "app/ui/focus_visibility.h"
#include "app/ui/tile_keys.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace pelorin {

InboxCategoryTile::InboxCategoryTile(CentreIcon icon, const QString& title, const QString& subtitle, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_subtitle(subtitle)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolTip(title);
    tileOpensWithEnter(this);
}

void InboxCategoryTile::setCount(const QString& count)
{
    if (m_count == count)
        return;
    m_count = count;
    update();
}

// Clicking does not change this flag here; whoever handles the click has to call this.
void InboxCategoryTile::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize InboxCategoryTile::sizeHint() const
{
    return QSize(200, kHeight);
}

void InboxCategoryTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of 1.5 is half the widest outline, 3, so the selection's stroke just fits inside
    // the widget.
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QPainterPath outline;
    outline.addRoundedRect(box, 18, 18);
    // A dark sea gradient in both themes: the tiles are the centre's own signs.
    QLinearGradient sea(box.topLeft(), box.bottomRight());
    sea.setColorAt(0, QColor(0x0B, 0x2E, 0x4F));
    sea.setColorAt(1, QColor(0x0E, 0x7C, 0x86));
    p.fillPath(outline, sea);

    p.save();
    p.setClipPath(outline);
    // With a height of 132 the box is 129 high and the sign 103. About 64 of its width lies inside
    // the right edge and 8 of its height above the top; the clip cuts off the rest.
    const int faint = int(box.height() * 0.8);
    QColor ghost(Qt::white);
    ghost.setAlphaF(underMouse() ? 0.13 : 0.08);
    p.drawPixmap(QPointF(box.right() - faint * 0.62, box.top() - faint * 0.08),
                 centrePixmap(m_icon, faint, ghost, devicePixelRatioF()));
    // Lifts the clip, which would otherwise cut away the outer half of the outline drawn at the
    // end.
    p.restore();

    const qreal pad = 14;
    const QRectF inner = box.adjusted(pad, pad - 2, -pad, -pad + 2);
    p.drawPixmap(inner.topLeft(), centrePixmap(m_icon, 26, Qt::white, devicePixelRatioF()));
    QFont countFont = font();
    countFont.setPixelSize(26);
    countFont.setBold(true);
    p.setFont(countFont);
    p.setPen(Qt::white);
    p.drawText(QRectF(inner.left() + 32, inner.top() - 4, inner.width() - 32, 34), Qt::AlignRight | Qt::AlignVCenter,
               m_count);

    QFont titleFont = font();
    titleFont.setPixelSize(15);
    titleFont.setBold(true);
    QFont subtitleFont = font();
    subtitleFont.setPixelSize(12);
    // The running y goes through both loops, so the subtitle moves up when the title needs only
    // one line.
    qreal y = inner.top() + 38;
    p.setFont(titleFont);
    const qreal titleHeight = QFontMetricsF(titleFont).height();
    // A long word breaks anywhere rather than run past the tile.
    for (const QString& line :
         cutLines(text(), titleFont, inner.width(), 2, QTextOption::WrapAtWordBoundaryOrAnywhere)) {
        p.drawText(QRectF(inner.left(), y, inner.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += titleHeight;
    }
    p.setFont(subtitleFont);
    QColor soft(Qt::white);
    soft.setAlphaF(0.82);
    p.setPen(soft);
    const qreal subtitleHeight = QFontMetricsF(subtitleFont).height();
    for (const QString& line :
         cutLines(m_subtitle, subtitleFont, inner.width(), 2, QTextOption::WrapAtWordBoundaryOrAnywhere)) {
        p.drawText(QRectF(inner.left(), y + 2, inner.width(), subtitleHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += subtitleHeight;
    }

    // Selection wins over keyboard focus: a tile with both gets the thick bright outline, one with
    // focus alone the thin translucent one.
    if (m_selected || FocusVisibility::shows(*this)) {
        p.setPen(QPen(m_selected ? QColor(0x9E, 0xF0, 0xF7) : QColor(255, 255, 255, 120), m_selected ? 3 : 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(outline);
    }
}

} // namespace pelorin
