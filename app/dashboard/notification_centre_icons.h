#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace pelorin {

// The signs of the notification centre, drawn in one colour on the 24 by 24 grid.
enum class CentreIcon {
    Sos,
    WorkCase,
    Group,
    PersonSearch,
    Forum,
    Person,
    PersonAdd,
    Check,
    Cross,
    CheckCircleOutline,
    CancelOutline,
    Map,
};

QPixmap centrePixmap(CentreIcon icon, int size, const QColor& color, qreal devicePixelRatio = 1.0);
QIcon centreIcon(CentreIcon icon, int size, const QColor& color);

} // namespace pelorin
