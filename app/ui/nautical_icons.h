#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace pelorin {

// The small set of line and filled signs the screens name, drawn in one colour.
enum class NauticalIcon {
    Sailing,
    LightMode,
    DarkMode,
    AutoBrightness,
    OpenInNew,
    ChevronRight,
    CheckCircle,
    CircleOutline,
    ArrowBack,
    Person,
    AccountCircle,
    Edit,
    Phone,
    Logout,
    MenuBook,
    Close,
    ErrorCircle,
    Description,
    Build,
    NotificationsActive,
};

// size in logical pixels; the pixmap is drawn for the given device pixel ratio.
QPixmap nauticalPixmap(NauticalIcon icon, int size, const QColor& color, qreal devicePixelRatio = 1.0);
QIcon nauticalIcon(NauticalIcon icon, int size, const QColor& color);

} // namespace pelorin
