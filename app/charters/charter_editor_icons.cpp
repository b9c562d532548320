/*
 * Draws the charter editor's signs as icons: charterStepSign picks the sign of a step, and
 * charterSignIcon has it painted, from shared drawings or, for banknotes and wallet, from strokes
 * given here.
 */
#include "app/charters/charter_editor_icons.h"

#include "app/ui/nautical_icons.h"
#include "app/ui/shared_signs.h"

#include <QPainter>
#include <array>

namespace pelorin {

namespace {

void charterSignDraw(QPainter& p, CharterSign sign, const QColor& colour)
{
    // Pen and brush are set before the switch because the shapes drawn in its cases rely on them;
    // without a brush they stay outlines.
    p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (sign) {
    case CharterSign::Sailing:
        drawSailboatSign(p);
        break;
    case CharterSign::Globe:
        drawGlobeSign(p);
        break;
    case CharterSign::Banknotes:
        p.drawRoundedRect(QRectF(2.5, 6, 17, 11), 1.5, 1.5);
        p.drawEllipse(QRectF(8.5, 9, 5, 5));
        p.drawLine(QPointF(5, 19.5), QPointF(21.5, 19.5));
        p.drawLine(QPointF(21.5, 19.5), QPointF(21.5, 9));
        break;
    case CharterSign::Receipt:
        drawReceiptSign(p);
        break;
    case CharterSign::Calculator:
        drawCalculatorSign(p);
        break;
    case CharterSign::Wallet:
        p.drawRoundedRect(QRectF(3, 6, 18, 14), 2, 2);
        p.drawLine(QPointF(5, 6), QPointF(16, 3));
        p.drawRoundedRect(QRectF(14, 10.5, 7, 5), 1.5, 1.5);
        break;
    case CharterSign::People:
        drawGroupSign(p);
        break;
    case CharterSign::Clock:
        drawClockSign(p);
        break;
    }
}

} // namespace

QIcon charterSignIcon(CharterSign sign, int size, const QColor& colour)
{
    // The sign and colour are captured by value, so the painting does not depend on the caller's
    // colour object.
    return gridSignIcon(size, [sign, colour](QPainter& painter) { charterSignDraw(painter, sign, colour); });
}

CharterSign charterStepSign(int step)
{
    static constexpr std::array<CharterSign, 7> signs{
        CharterSign::Sailing,    CharterSign::Globe,  CharterSign::Banknotes, CharterSign::Receipt,
        CharterSign::Calculator, CharterSign::Wallet, CharterSign::People};
    // Step 3 gives Receipt. A step outside 0 to 6 makes at() throw, a negative one too, as it
    // becomes a huge index.
    return signs.at(std::size_t(step));
}

} // namespace pelorin
