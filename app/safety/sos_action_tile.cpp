/*
 * Paints a whole tile as one button, with no child widgets. shownLines wraps and shortens the text
 * for the current width, and paintEvent draws those lines over the card, the waves and the faint
 * sign. Both take their fonts from the same helpers, since text measured in one font and drawn in
 * another could overflow. Theme colours are read at each paint.
 */
#include "app/safety/sos_action_tile.h"

#include "app/safety/sos_wave_painters.h"
#include "app/ui/app_theme.h"
#include "app/ui/focus_visibility.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace pelorin {

namespace {

constexpr int kSosTilePadding = 16;
constexpr int kSosTileSmallSign = 26;
constexpr int kSosTileLargeSign = 84;
constexpr int kSosTileSubtitleLines = 2;

QFont sosTileFont(const QFont& base, int pixelSize, QFont::Weight weight)
{
    QFont font = base;
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont sosTileTitleFont(const QFont& base)
{
    return sosTileFont(base, 17, QFont::Bold);
}

QFont sosTileSubtitleFont(const QFont& base)
{
    return sosTileFont(base, 13, QFont::Normal);
}

} // namespace

SosActionTile::SosActionTile(const QString& title, const QString& subtitle, SosTileSign sign, QColor accent,
                             QWidget* parent)
    : QAbstractButton(parent), m_subtitle(subtitle), m_sign(sign), m_accent(accent)
{
    // The title lives in the button's own text, which shownLines reads. A later setText would
    // change the painted title but not the accessible name set here.
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SosActionTile::sizeHint() const
{
    return {280, 148};
}

QStringList SosActionTile::shownLines() const
{
    // A tile 280 wide leaves 280 - 32 = 248 for text; the minimum of 1 keeps the width positive on
    // very narrow tiles.
    const int width = qMax(1, this->width() - 2 * kSosTilePadding);
    QStringList lines{QFontMetrics(sosTileTitleFont(font())).elidedText(text(), Qt::ElideRight, width)};
    const QFont subtitleFont = sosTileSubtitleFont(font());
    const QFontMetrics metrics(subtitleFont);
    QTextLayout layout(m_subtitle, subtitleFont);
    layout.beginLayout();
    int count = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the line's start and length are read, because it determines
        // where the line breaks.
        line.setLineWidth(width);
        if (++count == kSosTileSubtitleLines) {
            // The last permitted line receives all the remaining text, not just what fits, so that
            // eliding can show an ellipsis when there is more.
            lines << metrics.elidedText(m_subtitle.mid(line.textStart()).trimmed(), Qt::ElideRight, width);
            break;
        }
        lines << m_subtitle.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

void SosActionTile::paintEvent(QPaintEvent*)
{
    const AppTheme theme = AppTheme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel border on whole pixels and keeps it inside the
    // widget.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath card;
    card.addRoundedRect(area, 18, 18);
    painter.fillPath(card, theme.scheme.surfaceContainerLow);
    // The clip holds the waves, sign and tint inside the rounded corners. It is lifted before the
    // border is drawn, or the outer half of the stroke would be cut off.
    painter.save();
    painter.setClipPath(card);
    SosActionWavePainter::paint(painter, size(), m_accent);
    QColor faint = m_accent;
    faint.setAlphaF(0.14f);
    // At width 280 the sign starts at 280 - 84 + 12 = 208 and ends at 292, so 12 pixels are
    // clipped on the right and 8 at the top.
    painter.drawPixmap(width() - kSosTileLargeSign + 12, -8,
                       sosTilePixmap(m_sign, kSosTileLargeSign, faint, devicePixelRatioF()));
    if (isDown() || FocusVisibility::shows(*this)) {
        QColor ripple = theme.scheme.onSurface;
        ripple.setAlphaF(isDown() ? 0.10f : 0.05f);
        painter.fillPath(card, ripple);
    }
    painter.restore();
    QColor border = m_accent;
    border.setAlphaF(FocusVisibility::shows(*this) ? 0.9f : 0.35f);
    painter.setPen(QPen(border, FocusVisibility::shows(*this) ? 2 : 1));
    painter.drawPath(card);

    painter.drawPixmap(kSosTilePadding, kSosTilePadding,
                       sosTilePixmap(m_sign, kSosTileSmallSign, m_accent, devicePixelRatioF()));
    const QStringList lines = shownLines();
    const QFont titleFont = sosTileTitleFont(font());
    const QFontMetrics titleMetrics(titleFont);
    // The title's top is at 16 + 26 + 10 = 52. drawText expects a baseline, hence the ascent added
    // at each draw.
    int y = kSosTilePadding + kSosTileSmallSign + 10;
    painter.setFont(titleFont);
    painter.setPen(theme.scheme.onSurface);
    painter.drawText(QPointF(kSosTilePadding, y + titleMetrics.ascent()), lines.value(0));
    y += titleMetrics.height() + 4;
    const QFont subtitleFont = sosTileSubtitleFont(font());
    const QFontMetrics subtitleMetrics(subtitleFont);
    painter.setFont(subtitleFont);
    painter.setPen(theme.scheme.onSurfaceVariant);
    // Entry 0 is the title, already drawn above.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        painter.drawText(QPointF(kSosTilePadding, y + subtitleMetrics.ascent()), lines.at(i));
        y += subtitleMetrics.height();
    }
}

} // namespace pelorin
