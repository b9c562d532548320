/*
 * Draws a handset outline as one closed contour.
 */
#include "app/ui/handset_path.h"

namespace pelorin {

QPainterPath handsetPath()
{
    QPainterPath handset;
    // Points and curve controls all lie between 3.5 and 20.5, leaving a 3.5-unit margin on each
    // side.
    handset.moveTo(6.5, 3.5);
    handset.lineTo(9.5, 3.5);
    handset.lineTo(10.5, 8);
    handset.lineTo(8.5, 10);
    handset.cubicTo(9.5, 12, 12, 14.5, 14, 15.5);
    handset.lineTo(16, 13.5);
    handset.lineTo(20.5, 14.5);
    handset.lineTo(20.5, 17.5);
    handset.cubicTo(20.5, 19.5, 19, 20.5, 17.5, 20.5);
    handset.cubicTo(10, 20, 4, 14, 3.5, 6.5);
    // Ends on the starting point, so a stroke has no gap.
    handset.cubicTo(3.5, 5, 4.5, 3.5, 6.5, 3.5);
    return handset;
}

} // namespace pelorin
