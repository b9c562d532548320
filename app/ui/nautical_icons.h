#pragma once

#include <QColor>
#include <QIcon>
#include <QPainterPath>
#include <QPixmap>
#include <functional>
#include <initializer_list>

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

// Every drawn sign, here or in a feature, is laid out on a 24 by 24 grid. The painter handed
// to draw is antialiased and scaled so that the grid fills size logical pixels of a clear
// pixmap; the icon holds the sign at device pixel ratios 1 and 2.
using GridSignDrawing = std::function<void(QPainter&)>;
QPixmap gridSignPixmap(int size, qreal devicePixelRatio, const GridSignDrawing& draw);
QIcon gridSignIcon(int size, const GridSignDrawing& draw);

// A path through the points in turn: open, or closed back to the first point.
QPainterPath polylinePath(std::initializer_list<QPointF> points);
QPainterPath polygonPath(std::initializer_list<QPointF> points);

} // namespace pelorin
