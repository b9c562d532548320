/*
 * Draws the signs named by PersonalSign as pixmaps or icons in a given colour and size. Both
 * public functions first ask personalNauticalSign whether the nautical set has the sign; if so
 * they return that set's picture, otherwise they pass a drawing from personalSignDrawing to the
 * grid sign helpers. A new sign therefore needs either a mapping or a case in the drawing, or it
 * comes out blank.
 */
#include "app/finance/personal_finance_icons.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/shared_signs.h"

#include <QPainter>
#include <optional>

namespace pelorin {

namespace {

GridSignDrawing personalSignDrawing(PersonalSign sign, const QColor& colour)
{
    // Sign and colour are captured by value because the drawing is returned and runs after this
    // call, when the colour reference may no longer be valid.
    return [sign, colour](QPainter& painter) {
        QPen pen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        switch (sign) {
        case PersonalSign::ArrowDown:
        case PersonalSign::ArrowUp:
            // The nautical set's (personalSignPixmap and personalSignIcon hand them over).
            break;
        case PersonalSign::Pdf:
            drawDocumentSign(painter);
            break;
        case PersonalSign::Email:
            drawEnvelopeSign(painter);
            break;
        case PersonalSign::Calendar:
            drawCalendarSign(painter);
            break;
        case PersonalSign::More:
            drawMoreDotsSign(painter, colour);
            break;
        }
    };
}

std::optional<NauticalIcon> personalNauticalSign(PersonalSign sign)
{
    if (sign == PersonalSign::ArrowDown)
        return NauticalIcon::ArrowDownward;
    if (sign == PersonalSign::ArrowUp)
        return NauticalIcon::ArrowUpward;
    return std::nullopt;
}

} // namespace

QPixmap personalSignPixmap(PersonalSign sign, int size, const QColor& colour, qreal devicePixelRatio)
{
    if (const std::optional<NauticalIcon> shared = personalNauticalSign(sign))
        return nauticalPixmap(*shared, size, colour, devicePixelRatio);
    return gridSignPixmap(size, devicePixelRatio, personalSignDrawing(sign, colour));
}

QIcon personalSignIcon(PersonalSign sign, int size, const QColor& colour)
{
    if (const std::optional<NauticalIcon> shared = personalNauticalSign(sign))
        return nauticalIcon(*shared, size, colour);
    return gridSignIcon(size, personalSignDrawing(sign, colour));
}

} // namespace pelorin
