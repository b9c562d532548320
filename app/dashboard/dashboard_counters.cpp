/*
 * Paints the counter cards and places them in a grid. A card is a button that draws its whole face
 * itself, layer by layer, from values fixed at construction. The grid uses no Qt layout: one
 * column rule serves both the height it asks for and the geometry it gives the cards, so the two
 * agree.
 */
#include "app/dashboard/dashboard_counters.h"

#include "app/dashboard/dashboard_drawings.h"
#include "app/ui/tile_keys.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

namespace pelorin {

DashboardCounterCard::DashboardCounterCard(QString value, QString title, QString caption, NauticalIcon icon,
                                           bool selected, QWidget* parent)
    : QAbstractButton(parent), m_value(std::move(value)), m_title(std::move(title)), m_caption(std::move(caption)),
      m_icon(icon), m_selected(selected)
{
    setCursor(Qt::PointingHandCursor);
    // The texts are painted by hand and the button's own text stays empty, so assistive tools
    // would find no name without this.
    setAccessibleName(m_title);
    tileOpensWithEnter(this);
}

void DashboardCounterCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of one pixel makes room for the outer half of the two-pixel border, which is
    // centred on the outline.
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath outline;
    outline.addRoundedRect(area, 18, 18);
    // The clip keeps gradient, waves and icon inside the rounded corners. It is lifted before the
    // border is drawn, as it would cut off the outer half of that line.
    painter.save();
    painter.setClipPath(outline);
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0, QColor(0x0A, 0x1D, 0x42));
    gradient.setColorAt(1, QColor(0x07, 0x7F, 0x8C));
    painter.fillRect(area, gradient);
    dashboard_drawings::paintCardWaves(painter, area);
    // A card 168 high has an area of 166, and 0.55 of that gives an icon of 91 pixels. The limit
    // of 96 takes effect on taller cards.
    const int iconSize = int(std::min(area.height() * 0.55, 96.0));
    painter.drawPixmap(QPointF(area.right() - iconSize - 8, area.top() + 12),
                       nauticalPixmap(m_icon, iconSize, QColor(255, 255, 255, 40), devicePixelRatioF()));
    painter.restore();
    if (m_selected) {
        painter.setPen(QPen(QColor(0x4D, 0xE8, 0xF4), 2));
        painter.drawPath(outline);
        painter.drawPixmap(
            QPointF(area.right() - 26, area.bottom() - 26),
            nauticalPixmap(NauticalIcon::ArrowUpward, 18, QColor(0x4D, 0xE8, 0xF4), devicePixelRatioF()));
    }
    const QRectF text = area.adjusted(18, 16, -18, -16);
    QFont font = this->font();
    font.setPixelSize(36);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop, m_value);
    font.setPixelSize(17);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    const QFontMetrics titleMetrics(font);
    const QRectF titleRect(text.left(), text.top() + 52, text.width(), titleMetrics.height());
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignTop,
                     titleMetrics.elidedText(m_title, Qt::ElideRight, int(text.width())));
    font.setPixelSize(13);
    font.setWeight(QFont::Normal);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255, 210));
    // The caption wraps within about two lines. Its width is cut by 20 so that it ends 38 pixels
    // from the right edge of the area, clear of the chevron that starts at 26.
    painter.drawText(QRectF(text.left(), titleRect.bottom() + 4, text.width() - 20, 2.6 * QFontMetrics(font).height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_caption);
}

DashboardCounterGrid::DashboardCounterGrid(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The limit applies to the whole grid: at 280 pixels, two columns with a gap of 12 leave 134 for
// each card.
int DashboardCounterGrid::columns(int width)
{
    return width < 280 ? 1 : 2;
}

// The division rounds up so that a last, partly filled row counts. Three cards in two columns make
// (3 + 1) / 2 = 2 rows, hence 2 * 168 + 12 = 348 pixels. The zero case avoids a negative gap.
int DashboardCounterGrid::heightForWidth(int width) const
{
    const int count = columns(width);
    const int rows = (int(m_cards.size()) + count - 1) / count;
    return rows == 0 ? 0 : rows * kCardHeight + (rows - 1) * kGap;
}

// Cards get their place here and nowhere else, so they should be added before the grid is first
// sized; one added later waits for the next resize. Whole-number division can leave a pixel free
// on the right: a width of 601 gives two cards of 294.
void DashboardCounterGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int count = columns(width());
    const int cardWidth = (width() - kGap * (count - 1)) / count;
    for (int i = 0; i < int(m_cards.size()); ++i) {
        const int row = i / count, column = i % count;
        m_cards[i]->setGeometry(column * (cardWidth + kGap), row * (kCardHeight + kGap), cardWidth, kCardHeight);
    }
}

} // namespace pelorin
