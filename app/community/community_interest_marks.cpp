/*
 * Draws the small sign for a member's row by picking a shared shape for the mark and painting it
 * as an outline in the given colour.
 */
#include "app/community/community_interest_marks.h"

#include "app/ui/shared_signs.h"
#include "app/ui/sign_grid.h"

#include <QPainter>

namespace pelorin {

QPixmap interestMemberMarkPixmap(InterestMemberMark mark, int size, const QColor& colour, qreal devicePixelRatio)
{
    if (mark == InterestMemberMark::None)
        return {};
    return gridSignPixmap(size, devicePixelRatio, [mark, colour](QPainter& p) {
        p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        switch (mark) {
        case InterestMemberMark::Document:
            drawDocumentSign(p);
            break;
        case InterestMemberMark::Phone:
            p.drawPath(handsetPath());
            break;
        case InterestMemberMark::Mail:
            drawEnvelopeSign(p);
            break;
        // Already answered by the early return above; the case is listed so that the switch names
        // each mark.
        case InterestMemberMark::None:
            break;
        }
    });
}

} // namespace pelorin
