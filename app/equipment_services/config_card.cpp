/*
 * Paints the cards of the configuration screen and draws its edit and save signs. The card is a
 * ListTile whose margins, set once in the constructor, leave room for the rounded shape and shadow
 * that paintEvent draws, so the two must change together. Title and subtitle colours are taken
 * from the theme at construction, while the card's own colours are read again on each paint.
 */
#include "app/equipment_services/config_card.h"

#include "app/ui/app_theme.h"
#include "app/ui/focus_visibility.h"
#include "app/ui/nautical_icons.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {

constexpr qreal kConfigCardRadius = 12;
constexpr int kConfigCardShadow = 2; // room for the card's shadow below it

} // namespace

ConfigCard::ConfigCard(QWidget* parent) : ListTile(parent)
{
    // The extra room at the bottom keeps the content centred in the visible card and not in the
    // whole widget.
    row()->setContentsMargins(16, 10, 12, 10 + kConfigCardShadow);
    const AppTheme theme = AppTheme::current();
    setTitleColor(theme.text.titleMedium.color);
    setSubtitleColor(theme.scheme.onSurfaceVariant);
}

void ConfigCard::paintEvent(QPaintEvent*)
{
    const AppTheme theme = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of one pixel leaves room for the antialiased edge. A widget 60 pixels high gets a
    // card from 1 to 57, and the shadow, shifted by 1.5, ends at 58.5, still inside.
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -1 - kConfigCardShadow);
    QPainterPath shadow;
    shadow.addRoundedRect(card.translated(0, 1.5), kConfigCardRadius, kConfigCardRadius);
    p.fillPath(shadow, QColor(0, 0, 0, theme.isDark ? 70 : 28));
    QPainterPath shape;
    shape.addRoundedRect(card, kConfigCardRadius, kConfigCardRadius);
    p.fillPath(shape, theme.card.color);
    // A disabled card gets no veil. Focus wins over hover, with the stronger tint.
    if (isEnabled() && (hovered() || FocusVisibility::shows(*this))) {
        QColor veil = theme.isDark ? QColor(Qt::white) : QColor(Qt::black);
        veil.setAlphaF(FocusVisibility::shows(*this) ? 0.08 : 0.04);
        p.fillPath(shape, veil);
    }
}

QPixmap configEditPixmap(int size, const QColor& color, qreal devicePixelRatio)
{
    return gridSignPixmap(size, devicePixelRatio, [&color](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // A pencil lying from the lower left to the upper right.
        QPainterPath pencil = polygonPath({{3, 17.25}, {3, 21}, {6.75, 21}, {17.81, 9.94}, {14.06, 6.19}});
        // The pencil's end is a second closed outline in the same path, leaving a narrow gap to
        // the shaft.
        pencil.moveTo(20.71, 7.04);
        pencil.cubicTo(21.1, 6.65, 21.1, 6.02, 20.71, 5.63);
        pencil.lineTo(18.37, 3.29);
        pencil.cubicTo(17.98, 2.9, 17.35, 2.9, 16.96, 3.29);
        pencil.lineTo(15.13, 5.12);
        pencil.lineTo(18.88, 8.87);
        pencil.closeSubpath();
        p.drawPath(pencil);
    });
}

QPixmap configSavePixmap(int size, const QColor& color, qreal devicePixelRatio)
{
    return gridSignPixmap(size, devicePixelRatio, [&color](QPainter& p) {
        p.setPen(Qt::NoPen);
        // A floppy disk: the body with its cut corner, less the label window and the hub.
        QPainterPath disk;
        disk.moveTo(3, 5);
        disk.cubicTo(3, 3.9, 3.9, 3, 5, 3);
        disk.lineTo(17, 3);
        disk.lineTo(21, 7);
        disk.lineTo(21, 19);
        disk.cubicTo(21, 20.1, 20.1, 21, 19, 21);
        disk.lineTo(5, 21);
        disk.cubicTo(3.9, 21, 3, 20.1, 3, 19);
        disk.closeSubpath();
        QPainterPath holes;
        holes.addRect(QRectF(6, 5, 9, 4));
        holes.addEllipse(QPointF(12, 15), 3, 3);
        p.setBrush(color);
        // Subtracting the holes leaves them unpainted, so the background shows through.
        p.drawPath(disk.subtracted(holes));
    });
}

} // namespace pelorin
