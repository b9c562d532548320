/*
 * Paints a clickable tile by hand, as a stack of layers from the gradient up to the hover veil.
 * The two public constructors wrap their kind of icon in a painter function and hand over to the
 * private one, so painting never needs to know which kind it has. Label cutting and label painting
 * share one font and one padding, which keeps the measured lines equal to the drawn ones.
 */
#include "app/medical_kit/medical_nautical_category_tile.h"

#include "app/ui/cut_lines.h"
#include "app/ui/focus_visibility.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

constexpr qreal kMedicalTileRadius = 22;
constexpr int kMedicalTileLargeSign = 90;
constexpr int kMedicalTileSmallSign = 29;
constexpr qreal kMedicalTilePadding = 14;

} // namespace

// The icon is captured by value because the painter is kept and called again at each paint, long
// after the constructor has returned.
MedicalNauticalCategoryTile::MedicalNauticalCategoryTile(QString label, MedicalTileSign icon,
                                                         std::function<void()> onTap, QWidget* parent, int maxLines)
    : MedicalNauticalCategoryTile(
        std::move(label),
        [icon](int size, const QColor& colour, qreal ratio) {
    return medicalTileSignPixmap(icon, size, colour, ratio);
        },
        std::move(onTap), parent, maxLines)
{
}

MedicalNauticalCategoryTile::MedicalNauticalCategoryTile(QString label, MedicalHubIcon icon,
                                                         std::function<void()> onTap, QWidget* parent, int maxLines)
    : MedicalNauticalCategoryTile(
        std::move(label),
        [icon](int size, const QColor& colour, qreal ratio) { return medicalHubPixmap(icon, size, colour, ratio); },
        std::move(onTap), parent, maxLines)
{
}

MedicalNauticalCategoryTile::MedicalNauticalCategoryTile(QString label, SignPainter sign, std::function<void()> onTap,
                                                         QWidget* parent, int maxLines)
    : QAbstractButton(parent), m_sign(std::move(sign)), m_maxLines(maxLines)
{
    // The button's own text is the only copy of the label; the lines to paint are cut from it each
    // time.
    setText(label);
    setObjectName(QStringLiteral("medicalCategoryTile"));
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // An empty function is left unconnected, since calling one on a click would throw.
    if (onTap)
        connect(this, &QAbstractButton::clicked, this, std::move(onTap));
}

QPainterPath MedicalNauticalCategoryTile::wavePath(const QSizeF& size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    // Fractions of the tile's size keep the shape at any scale. On a 100 by 200 tile the edge
    // starts at (0, 152), bends up and then down through (60, 154), ends at (100, 148), and closes
    // along the bottom.
    QPainterPath wave(QPointF(0, 0.76 * h));
    wave.quadTo(QPointF(0.32 * w, 0.68 * h), QPointF(0.6 * w, 0.77 * h));
    wave.quadTo(QPointF(0.85 * w, 0.85 * h), QPointF(w, 0.74 * h));
    wave.lineTo(w, h);
    wave.lineTo(0, h);
    wave.closeSubpath();
    return wave;
}

QFont MedicalNauticalCategoryTile::labelFont() const
{
    QFont font = this->font();
    font.setPixelSize(16);
    font.setWeight(QFont::ExtraBold);
    return font;
}

qreal MedicalNauticalCategoryTile::labelWidth() const
{
    return width() - 2 * kMedicalTilePadding;
}

QStringList MedicalNauticalCategoryTile::shownLines() const
{
    return cutLines(text(), labelFont(), labelWidth(), m_maxLines);
}

void MedicalNauticalCategoryTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    QPainterPath card;
    card.addRoundedRect(bounds, kMedicalTileRadius, kMedicalTileRadius);
    // The clip must come before any drawing: it rounds the corners of each later layer and trims
    // the large sign.
    p.setClipPath(card);

    QLinearGradient gradient(bounds.topLeft(), bounds.bottomRight());
    gradient.setColorAt(0, QColor(0xFF0B2041u));
    gradient.setColorAt(0.5, QColor(0xFF0B506Au));
    gradient.setColorAt(1, QColor(0xFF0B8490u));
    p.fillRect(bounds, gradient);

    QColor wave(0xFF24B7C5u);
    wave.setAlphaF(0.22f);
    p.fillPath(wavePath(bounds.size()), wave);

    const qreal ratio = devicePixelRatioF();
    QColor faint(Qt::white);
    faint.setAlphaF(0.17f);
    // The large sign runs 8 pixels past the right edge: on a tile 160 wide it starts at 78 and
    // would end at 168.
    p.drawPixmap(QPointF(width() + 8 - kMedicalTileLargeSign, 12), m_sign(kMedicalTileLargeSign, faint, ratio));

    const QStringList lines = shownLines();
    const QFontMetricsF metrics(labelFont());
    const qreal labelHeight = metrics.lineSpacing() * lines.size();
    // The layout grows upwards from the bottom padding, so more lines push the small sign higher.
    // At height 160 with two lines of spacing 20, the label starts at 160 - 14 - 40 = 106 and the
    // sign at 106 - 6 - 29 = 71.
    const qreal labelTop = height() - kMedicalTilePadding - labelHeight;
    p.drawPixmap(QPointF(kMedicalTilePadding, labelTop - 6 - kMedicalTileSmallSign),
                 m_sign(kMedicalTileSmallSign, QColor(0xFF9DE9E9u), ratio));
    p.setFont(labelFont());
    p.setPen(Qt::white);
    // Text is drawn from its baseline, so the ascent is added to each line's top.
    for (qsizetype i = 0; i < lines.size(); ++i)
        p.drawText(QPointF(kMedicalTilePadding, labelTop + metrics.ascent() + i * metrics.lineSpacing()), lines.at(i));

    if (isDown() || FocusVisibility::shows(*this) || underMouse()) {
        // The ripple's stand-in: a light veil while pressed, hovered or holding the focus.
        QColor veil(Qt::white);
        veil.setAlphaF(isDown() ? 0.16f : 0.08f);
        p.fillRect(bounds, veil);
    }
}

} // namespace pelorin
