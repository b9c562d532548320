#pragma once

#include "app/ui/sign_grid.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QPainter;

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
    ArrowForward,
    ArrowUpward,
    ArrowDownward,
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
    NotificationsOutlined,
    Refresh,
    CloudOutline,
    CloudDone,
    CloudUpload,
    Restore,
    Visibility,
    // The signs inside form fields: a date to pick, a list to open, a search; and saving.
    Calendar,
    DropDown,
    Search,
    Save,
    // The equipment's signs: an engine's hours, the parts box, a unit's settings; and deleting.
    Timer,
    Inventory,
    Gear,
    Delete,
};

// size in logical pixels; the pixmap is drawn for the given device pixel ratio.
QPixmap nauticalPixmap(NauticalIcon icon, int size, const QColor& color, qreal devicePixelRatio = 1.0);
QIcon nauticalIcon(NauticalIcon icon, int size, const QColor& color);

} // namespace pelorin
