#pragma once

#include "app/community/community_interest_member_rules.h"

#include <QColor>
#include <QPixmap>

namespace pelorin {

// The trailing sign of an interested member's row, drawn in one colour on the 24 by 24 grid;
// a null pixmap for InterestMemberMark::None.
QPixmap interestMemberMarkPixmap(InterestMemberMark mark, int size, const QColor& colour, qreal devicePixelRatio);

} // namespace pelorin
