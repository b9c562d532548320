/*
 * Paints a menu button by hand: a tinted frame, an icon in a box and a title on at most two lines.
 * The constructor sets the button's fixed height and flexible width, and textRect() derives the
 * room for the title from the current width. twoLines() breaks the title to fit that room, and
 * paintEvent() centres the result. Hover events only set a flag and ask for a repaint.
 */
#include "app/ui/account_menu_tile.h"

#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/focus_visibility.h"
#include "app/ui/tile_keys.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace pelorin {

namespace {

constexpr int kTilePadding = 10;
constexpr int kTileIconBox = 40;
constexpr int kTileGap = 10;

} // namespace

AccountMenuTile::AccountMenuTile(const QIcon& icon, const QString& title, const QColor& accent, QWidget* parent)
    : QToolButton(parent), m_title(title), m_accent(accent)
{
    setIcon(icon);
    setIconSize(QSize(24, 24));
    setText(buttonText(title));
    setToolTip(title);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
    // The columns share the sheet's width; a title must not widen the sheet past it.
    setMinimumWidth(1);
    setCursor(Qt::PointingHandCursor);
    tileOpensWithEnter(this);
}

QFont AccountMenuTile::titleFont() const
{
    QFont font = this->font();
    font.setWeight(QFont::DemiBold);
    return font;
}

// The text starts at 10 + 40 + 10 = 60, so a tile 200 wide leaves 200 - 60 - 10 = 130 for it. The
// lower bound of 1 keeps the width positive on a very narrow tile.
QRect AccountMenuTile::textRect() const
{
    const int left = kTilePadding + kTileIconBox + kTileGap;
    return QRect(left, kTilePadding, std::max(1, width() - left - kTilePadding), height() - 2 * kTilePadding);
}

// Works only from its arguments, so a title can be measured without a tile.
QStringList AccountMenuTile::twoLines(const QString& title, const QFont& font, int width)
{
    QTextLayout layout(title, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == 1) {
            // The second line takes the rest, cut at its end when it is too long.
            const QString rest = title.mid(line.textStart()).trimmed();
            // Takes the whole remaining title rather than this line's share, so the ellipsis
            // appears whenever a third line would be needed.
            lines << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << title.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    // A single word longer than the line is cut as well.
    const QFontMetrics metrics(font);
    // Word wrap does not break inside a word, so a long one can overrun the width.
    if (!lines.isEmpty())
        lines.first() = metrics.elidedText(lines.first(), Qt::ElideRight, width);
    return lines;
}

QStringList AccountMenuTile::shownLines() const
{
    return twoLines(m_title, titleFont(), textRect().width());
}

int AccountMenuTile::naturalWidth() const
{
    // Everything beside the title adds up to 72, so a title 100 pixels wide asks for 172 to stay
    // on one line.
    const int chrome = kTilePadding + kTileIconBox + kTileGap + kTilePadding + 2;
    return chrome + QFontMetrics(titleFont()).horizontalAdvance(m_title);
}

void AccountMenuTile::paintEvent(QPaintEvent*)
{
    const AppTheme theme = AppTheme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A one-pixel pen is centred on its path, so the half-pixel inset keeps the border inside the
    // tile.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = m_accent;
    // Hover and visible focus both double the fill's alpha, from 28 to 56 out of 255.
    fill.setAlpha(m_hovered || FocusVisibility::shows(*this) ? 56 : 28);
    painter.setPen(QPen(m_accent, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(frame, 12, 12);

    const QRect box(kTilePadding, (height() - kTileIconBox) / 2, kTileIconBox, kTileIconBox);
    QColor tint = m_accent;
    tint.setAlpha(48);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawRoundedRect(box, 10, 10);
    const QSize size = iconSize();
    icon().paint(&painter, QRect(box.center() - QPoint(size.width() / 2, size.height() / 2), size));

    painter.setFont(titleFont());
    painter.setPen(theme.scheme.onSurface);
    const QStringList lines = shownLines();
    const QFontMetrics metrics(titleFont());
    const QRect area = textRect();
    const int block = int(lines.size()) * metrics.lineSpacing();
    // Two lines of 18 in an area 40 high make a block of 36, which starts 2 below the top.
    int y = area.top() + (area.height() - block) / 2;
    for (const QString& line : lines) {
        painter.drawText(QRect(area.left(), y, area.width(), metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                         line);
        y += metrics.lineSpacing();
    }
}

void AccountMenuTile::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    // The fill depends on the flag, so a repaint has to follow the change.
    update();
    QToolButton::enterEvent(event);
}

void AccountMenuTile::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QToolButton::leaveEvent(event);
}

} // namespace pelorin
