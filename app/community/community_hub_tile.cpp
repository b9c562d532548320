/*
 * A button that draws its whole face itself: a title and a subtitle, each cut to a limited number
 * of lines, over a gradient with waves and a sign in two sizes. paintEvent() and contentHeight()
 * share the same fonts and line cutting, so a caller can ask how high a tile of some width must be
 * and get what the painting will use. The texts are picked once at creation, so a screen makes new
 * tiles when the language changes.
 */
#include "app/community/community_hub_tile.h"

#include "app/community/community_tile_wave_painter.h"
#include "app/core/texts.h"
#include "app/ui/cut_lines.h"
#include "app/ui/focus_visibility.h"

#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

// The tile is a fixed sign, the same in both themes, like the app bar's navy.
const QColor kHubTileDeep(0x06, 0x1A, 0x36);
const QColor kHubTileMiddle(0x0A, 0x4A, 0x6E);
const QColor kHubTileShallow(0x0E, 0x7C, 0x8C);
const QColor kHubTileSignColour(0xA6, 0xEE, 0xF0);
constexpr int kHubTileMargin = 14;
constexpr int kHubTileSmallSign = 29;
constexpr int kHubTileLargeSign = 112;
constexpr int kHubTileSignGap = 8; // between the small sign and the title
constexpr int kHubTileTextGap = 4; // between the title and the subtitle
constexpr qreal kHubTileRadius = 22;

// Starts from the widget's font, so the family is kept while size and weight are fixed. Measuring
// and painting both take their fonts from here and from the subtitle's function; a font set
// elsewhere would no longer match the line breaks.
QFont hubTileTitleFont(const QFont& base)
{
    QFont font = base;
    font.setPixelSize(17);
    font.setWeight(QFont::ExtraBold);
    return font;
}

QFont hubTileSubtitleFont(const QFont& base)
{
    QFont font = base;
    font.setPixelSize(12);
    font.setWeight(QFont::Light);
    return font;
}

} // namespace

CommunityHubTile* CommunityHubTile::fromText(const CommunityHubTileText& text, const QString& language, QWidget* parent,
                                             int maxLines)
{
    auto* tile = new CommunityHubTile(pickText(language, text.greekTitle, text.englishTitle),
                                      pickText(language, text.greekSubtitle, text.englishSubtitle), text.sign, parent,
                                      maxLines);
    tile->setObjectName(QString::fromLatin1(text.objectName));
    return tile;
}

CommunityHubTile::CommunityHubTile(const QString& title, const QString& subtitle, CommunitySign sign, QWidget* parent,
                                   int maxLines)
    : QAbstractButton(parent), m_subtitle(subtitle), m_sign(sign), m_maxLines(maxLines)
{
    // The button's own text is where the title is kept; titleLinesAt() reads it back through
    // text().
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 70));
    // The tile takes ownership of the effect. The shadow falls outside the tile's rectangle, so a
    // container has to leave room for it.
    setGraphicsEffect(shadow);
}

QStringList CommunityHubTile::titleLines() const
{
    return titleLinesAt(width());
}

QStringList CommunityHubTile::subtitleLines() const
{
    return subtitleLinesAt(width());
}

QStringList CommunityHubTile::titleLinesAt(int tileWidth) const
{
    // The text width is the tile's less both margins: 344 gives 316. A tile of width 0 would give
    // -28, and the bound turns that into 1.
    return cutLines(text(), hubTileTitleFont(font()), qMax(1, tileWidth - 2 * kHubTileMargin), m_maxLines);
}

QStringList CommunityHubTile::subtitleLinesAt(int tileWidth) const
{
    return cutLines(m_subtitle, hubTileSubtitleFont(font()), qMax(1, tileWidth - 2 * kHubTileMargin), m_maxLines);
}

int CommunityHubTile::contentHeight(int tileWidth) const
{
    const int title = int(titleLinesAt(tileWidth).size()) * QFontMetrics(hubTileTitleFont(font())).height();
    const int subtitle = int(subtitleLinesAt(tileWidth).size()) * QFontMetrics(hubTileSubtitleFont(font())).height();
    return kHubTileMargin + kHubTileSmallSign + kHubTileSignGap + title + kHubTileTextGap + subtitle + kHubTileMargin;
}

void CommunityHubTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    QPainterPath card;
    card.addRoundedRect(area, kHubTileRadius, kHubTileRadius);
    // Stays set for the rest of the painting, so the waves and the large sign also end at the
    // rounded corners.
    painter.setClipPath(card);
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0, kHubTileDeep);
    gradient.setColorAt(0.55, kHubTileMiddle);
    gradient.setColorAt(1, kHubTileShallow);
    painter.fillPath(card, gradient);
    CommunityTileWavePainter().paint(painter, area.size());

    QColor faint = Qt::white;
    faint.setAlphaF(0.14f);
    // Reaches 26 past the right edge: on a tile 344 wide the sign starts at 258 and would end at
    // 370.
    painter.drawPixmap(int(area.width()) - kHubTileLargeSign + 26, 10,
                       communitySignPixmap(m_sign, kHubTileLargeSign, faint, devicePixelRatioF()));
    // A pressed tile gets the stronger veil even when it also has the focus. The veil is laid
    // before the small sign and the texts, which therefore keep their full brightness.
    if (isDown() || FocusVisibility::shows(*this)) {
        QColor ripple = Qt::white;
        ripple.setAlphaF(isDown() ? 0.16f : 0.08f);
        painter.fillPath(card, ripple);
    }

    const QFont titleFont = hubTileTitleFont(font());
    const QFont subtitleFont = hubTileSubtitleFont(font());
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics subtitleMetrics(subtitleFont);
    const QStringList title = titleLines();
    const QStringList subtitle = subtitleLines();
    // The texts are anchored at the bottom, and y is the top of the title, found by going up from
    // the lower margin. At a height of 156 with one title line of 20 and one subtitle line of 15,
    // y is 156 - 14 - 15 - 4 - 20 = 103, and the small sign starts at 103 - 29 - 8 = 66. More
    // lines push the sign up.
    int y = height() - kHubTileMargin - int(subtitle.size()) * subtitleMetrics.height() - kHubTileTextGap
        - int(title.size()) * titleMetrics.height();
    painter.drawPixmap(kHubTileMargin, y - kHubTileSmallSign - kHubTileSignGap,
                       communitySignPixmap(m_sign, kHubTileSmallSign, kHubTileSignColour, devicePixelRatioF()));
    painter.setPen(Qt::white);
    painter.setFont(titleFont);
    for (const QString& line : title) {
        // Given a point, drawText() takes it as the baseline, so the ascent is added to the line's
        // top; without it the line would stand too high.
        painter.drawText(QPointF(kHubTileMargin, y + titleMetrics.ascent()), line);
        y += titleMetrics.height();
    }
    // The loop has left y just under the last title line, so the gap leads to the subtitle's top
    // and its last line ends at the lower margin.
    y += kHubTileTextGap;
    QColor light = Qt::white;
    light.setAlphaF(0.82f);
    painter.setPen(light);
    painter.setFont(subtitleFont);
    for (const QString& line : subtitle) {
        painter.drawText(QPointF(kHubTileMargin, y + subtitleMetrics.ascent()), line);
        y += subtitleMetrics.height();
    }
}

} // namespace pelorin
