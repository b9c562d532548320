/*
 * Builds a collapsible card with a painted sea band behind its header. The header button toggles
 * setExpanded, which shows or hides the content, turns the chevron and emits expandedChanged. The
 * band sits outside the column layout and below the header, so resizeEvent has to keep it in
 * place. m_expanded is the one state that the click handler, the chevron and the content's
 * visibility follow.
 */
#include "app/finance/finance_section.h"

#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// A wave across the band's width around height y.
QPainterPath financeWave(qreal width, qreal y, qreal amplitude)
{
    // Four cubic curves, alternately above and below y. For a width of 400 each spans 100, with
    // control points a third and two thirds along. Both control points share one height, so a
    // curve reaches three quarters of the amplitude.
    QPainterPath wave;
    wave.moveTo(0, y);
    const qreal step = width / 4;
    for (int i = 0; i < 4; ++i) {
        const qreal x = step * i;
        const qreal rise = i % 2 == 0 ? -amplitude : amplitude;
        wave.cubicTo(x + step / 3, y + rise, x + 2 * step / 3, y + rise, x + step, y);
    }
    return wave;
}

} // namespace

FinanceNauticalBackground::FinanceNauticalBackground(QWidget* parent) : QWidget(parent)
{
    // Being decoration, the band lets mouse events pass through.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FinanceNauticalBackground::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    // Rounded like the card's top corners; the bottom edge runs on under the header.
    QPainterPath card;
    // The 24 extra pixels exceed the corner radius of 15, so the lower rounding falls outside the
    // widget and the visible bottom stays square.
    card.addRoundedRect(area.adjusted(0, 0, 0, 24), 15, 15);
    p.setClipPath(card);
    QLinearGradient sea(area.topLeft(), area.topRight());
    sea.setColorAt(0, QColor(0x0b, 0x2a, 0x4a));
    sea.setColorAt(0.55, QColor(0x0e, 0x4c, 0x74));
    sea.setColorAt(1, QColor(0x0f, 0x76, 0x7a));
    p.fillRect(area, sea);
    QPainterPath fill = financeWave(area.width(), area.height() * 0.72, area.height() * 0.08);
    // Running down to the bottom corners turns the open wave into a closed area that can be
    // filled.
    fill.lineTo(area.width(), area.height());
    fill.lineTo(0, area.height());
    fill.closeSubpath();
    p.fillPath(fill, QColor(0x4d, 0xd0, 0xe1, 60));
    p.setPen(QPen(QColor(0x80, 0xde, 0xea, 140), 1.2));
    p.drawPath(financeWave(area.width(), area.height() * 0.62, area.height() * 0.07));
}

FinanceSection::FinanceSection(const QString& key, FinanceSign sign, const QString& title, bool expanded,
                               QWidget* parent)
    : QFrame(parent), m_expanded(expanded)
{
    const AppTheme theme = AppTheme::current();
    setObjectName(QStringLiteral("section_") + key);
    setProperty("card", true);
    // The band is clipped to the card by the rounded frame's inner area.
    setStyleSheet(QStringLiteral("QFrame#section_%1 { background: %2; border: 1px solid %3; border-radius: 16px; }")
                      .arg(key, theme.card.color.name(), theme.scheme.outlineVariant.name()));
    auto* column = new QVBoxLayout(this);
    // One pixel on each side keeps the children off the card's border, matching the offset used in
    // resizeEvent.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    // Not added to the column, because it shares the header's space instead of taking a row of its
    // own.
    m_band = new FinanceNauticalBackground(this);
    m_header = new QToolButton(this);
    m_header->setObjectName(QStringLiteral("sectionHeader_") + key);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setIcon(financeSignIcon(sign, 24, Qt::white));
    m_header->setIconSize(QSize(24, 24));
    m_header->setText(buttonText(QStringLiteral("  ") + title));
    m_header->setCursor(Qt::PointingHandCursor);
    // The same height as the band, so the transparent button covers it exactly.
    m_header->setFixedHeight(FinanceNauticalBackground::kHeight);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_header->setStyleSheet(
        QStringLiteral("QToolButton { background: transparent; border: none; color: white; font-size: 17px;"
                       " font-weight: 700; text-align: left; padding-left: 16px; }"));
    // Passes the opposite of the current state, so clicks and outside calls to setExpanded take
    // the same path.
    connect(m_header, &QToolButton::clicked, this, [this] { setExpanded(!m_expanded); });
    // Without it a closed section is a bare band that gives no hint it opens.
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(0, 0, 16, 0);
    headerRow->addStretch(1);
    m_chevron = new QLabel(m_header);
    m_chevron->setObjectName(QStringLiteral("sectionChevron_") + key);
    // The label lies on top of the button; without this a click on the chevron would not reach the
    // header.
    m_chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_chevron->setStyleSheet(QStringLiteral("background: transparent;"));
    headerRow->addWidget(m_chevron);
    // Needs m_chevron to exist and reads m_expanded, which the initialiser list has already set.
    showChevron();
    column->addWidget(m_header);
    m_content = new QWidget(this);
    m_contentColumn = new QVBoxLayout(m_content);
    m_contentColumn->setContentsMargins(16, 12, 16, 16);
    m_contentColumn->setSpacing(10);
    column->addWidget(m_content);
    // The starting state is applied directly, so construction does not emit expandedChanged.
    m_content->setVisible(m_expanded);
    // Puts the band at the bottom of the stacking order, so the header's icon and text are drawn
    // over it.
    m_band->lower();
}

void FinanceSection::setExpanded(bool expanded)
{
    // Setting the current state again does nothing, so listeners hear of real changes only.
    if (expanded == m_expanded)
        return;
    // Stored before showChevron(), which picks the direction from it.
    m_expanded = expanded;
    m_content->setVisible(expanded);
    showChevron();
    emit expandedChanged(expanded);
}

void FinanceSection::showChevron()
{
    const QPixmap down = financeSignPixmap(FinanceSign::Chevron, 24, Qt::white, devicePixelRatioF());
    // The sign points down when closed and is turned half round when open. The turned pixmap gets
    // the original's pixel ratio, so both states appear at the same size on high-density screens.
    QPixmap shown = m_expanded ? down.transformed(QTransform().rotate(180)) : down;
    shown.setDevicePixelRatio(down.devicePixelRatio());
    m_chevron->setPixmap(shown);
}

void FinanceSection::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Inside the 1-pixel border, so the band keeps to the card.
    m_band->setGeometry(1, 1, width() - 2, FinanceNauticalBackground::kHeight);
}

} // namespace pelorin
