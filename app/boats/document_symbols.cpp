/*
 * Maps icon names to single text characters and paints such a character, centred, on a transparent
 * square pixmap. The table is built on the first lookup and shared by later ones, and the pixmap
 * is drawn anew on each call.
 */
#include "app/boats/document_symbols.h"

#include <QHash>
#include <QPainter>

namespace pelorin {

QString DocumentSymbols::glyph(const QString& name)
{
    static const QHash<QString, QString> glyphs{
        {"description", "\u2630"},
        {"flag", "\u2691"},
        {"fact_check", "\u2611"},
        {"straighten", "\u2194"},
        {"groups", "\u263A"},
        {"app_registration", "\u25A6"},
        {"shield", "\u25C8"},
        {"receipt_long", "\u2261"},
        {"radio", "\u25C9"},
        {"business", "\u2302"},
        {"business_center", "\u2302"},
        {"handyman", "\u2692"},
        {"satellite_alt", "\u2736"},
        {"battery_charging_full", "\u26A1"},
        {"safety_check", "\u2713"},
        {"fire_extinguisher", "\u2668"},
        {"local_fire_department", "\u2668"},
        {"flare", "\u2739"},
        {"cloud", "\u2601"},
        {"airline_seat_recline_normal", "\u2693"},
        {"donut_large", "\u25CE"},
        {"health_and_safety", "\u271A"},
        {"water_drop", "\u2248"},
        {"medical_services", "\u271A"},
        {"verified", "\u2714"},
        {"help_outline", "?"},
        {"error_outline", "!"},
        {"warning_amber", "\u26A0"},
        {"check_circle_outline", "\u2713"},
        {"chevron_right", "\u203A"},
        {"boat", "\u2693"},
        {"sailing", "\u26F5"},
        {"speed", "\u27A4"},
        {"phishing", "\u2693"},
    };
    // An unknown name gives a bullet, so a caller still gets something to draw.
    return glyphs.value(name, QStringLiteral("\u2022"));
}

QPixmap DocumentSymbols::pixmap(const QString& name, const QColor& colour, int size, qreal devicePixelRatio)
{
    // The size is in logical pixels: 40 at a ratio of 1.5 allocates 60 by 60. Once the ratio is
    // set on the pixmap, the painter works in logical units again.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap has undefined content until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    // Rounded down: 36 gives 28.
    font.setPixelSize(int(size * 0.8));
    font.setBold(name == QLatin1String("help_outline") || name == QLatin1String("error_outline"));
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, glyph(name));
    return pixmap;
}

} // namespace pelorin
