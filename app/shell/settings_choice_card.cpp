/*
 * Paints a list tile as a raised, rounded card whose border and trailing mark set the current
 * choice apart. The constructor takes the text colours and the mark from the theme once, while
 * paintEvent asks for the theme again at every paint and layers shadow, fill, veil and border in
 * that order.
 */
#include "app/shell/settings_choice_card.h"

#include "app/ui/app_theme.h"
#include "app/ui/focus_visibility.h"
#include "app/ui/nautical_icons.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace pelorin {

namespace {
constexpr qreal kChoiceRadius = 16;
constexpr int kChoiceShadow = 2; // room for the card's elevation below it
} // namespace

SettingsChoiceCard::SettingsChoiceCard(bool selected, const QColor& uncheckedMark, QWidget* parent)
    : ListTile(parent), m_selected(selected)
{
    row()->setContentsMargins(16, 10, 16, 10 + kChoiceShadow);
    const AppTheme theme = AppTheme::current();
    setTitleColor(theme.text.titleMedium.color);
    setSubtitleColor(theme.text.bodySmall.color);
    setTrailing(selected
                    ? nauticalPixmap(NauticalIcon::CheckCircle, 24, QColor::fromRgba(0xFF14A6A6), devicePixelRatioF())
                    : nauticalPixmap(NauticalIcon::CircleOutline, 24, uncheckedMark, devicePixelRatioF()));
}

void SettingsChoiceCard::paintEvent(QPaintEvent*)
{
    const bool dark = AppTheme::current().isDark;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A tile 60 high gets a card from 1 to 57; its shadow, 1.5 lower, ends at 58.5 and is not cut
    // off.
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -1 - kChoiceShadow);

    QPainterPath shadow;
    shadow.addRoundedRect(card.translated(0, 1.5), kChoiceRadius, kChoiceRadius);
    p.fillPath(shadow, QColor(0, 0, 0, dark ? 70 : 28));

    QPainterPath shape;
    shape.addRoundedRect(card, kChoiceRadius, kChoiceRadius);
    p.fillPath(shape, QColor::fromRgba(dark ? 0xFF123F52 : 0xFFF1FBFC));
    if (hovered() || FocusVisibility::shows(*this)) {
        QColor veil = dark ? QColor(Qt::white) : QColor(Qt::black);
        // Focus outweighs hover: a tile with both gets 0.08.
        veil.setAlphaF(FocusVisibility::shows(*this) ? 0.08 : 0.04);
        p.fillPath(shape, veil);
    }
    const qreal width = m_selected ? 1.8 : 1.0;
    p.setPen(QPen(QColor::fromRgba(m_selected ? 0xFF0BA2A9 : 0xFF8DD1D7), width));
    p.setBrush(Qt::NoBrush);
    // The pen straddles its path, so moving in by half its width keeps the stroke inside the
    // card's edge.
    p.drawRoundedRect(card.adjusted(width / 2, width / 2, -width / 2, -width / 2), kChoiceRadius, kChoiceRadius);
}

} // namespace pelorin
