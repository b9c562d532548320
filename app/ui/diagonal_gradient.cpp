#include "app/ui/diagonal_gradient.h"

#include <QImage>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>
#include <array>
#include <cmath>
#include <mutex>
#include <vector>

namespace pelorin {

namespace {

// Qt's raster fill of a linear gradient, at whole pixels with no rotation: a table of 1024
// colours, a position along the gradient counted in 1/256 of an entry, started afresh from
// floating point at the first pixel of each run of at most kRunLength pixels.
constexpr int kTableSize = 1024;
constexpr int kFixedBits = 8;
constexpr double kFixedScale = 256.0;
constexpr double kFixedLimit = 4194303.0;
constexpr int kRunLength = 2048;

using ColourTable = std::array<QRgb, kTableSize>;

// The table Qt draws these stops from, read back from Qt itself: a column one pixel wide whose
// rows fall each on its own entry.
ColourTable tableOf(const QGradientStops& stops)
{
    QImage column(1, kTableSize, QImage::Format_ARGB32_Premultiplied);
    QLinearGradient gradient(QPointF(0, 0.5), QPointF(0, kTableSize - 0.5));
    gradient.setStops(stops);
    {
        QPainter painter(&column);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(column.rect(), gradient);
    }
    ColourTable table;
    for (int entry = 0; entry < kTableSize; ++entry)
        table[entry] = reinterpret_cast<const QRgb*>(column.constScanLine(entry))[0];
    return table;
}

// The few gradients a window draws keep their tables. A copy is handed out, so a painter on
// another thread may add a table meanwhile.
ColourTable cachedTableOf(const QGradientStops& stops)
{
    static std::mutex guard;
    static std::vector<std::pair<QGradientStops, ColourTable>> tables;
    const std::lock_guard lock(guard);
    for (const auto& [kept, table] : tables) {
        if (kept == stops)
            return table;
    }
    if (tables.size() == 8)
        tables.erase(tables.begin());
    tables.emplace_back(stops, tableOf(stops));
    return tables.back().second;
}

bool opaque(const QGradientStops& stops)
{
    for (const auto& stop : stops) {
        if (stop.second.alpha() != 255)
            return false;
    }
    return !stops.isEmpty();
}

// The image the painter writes to, when it writes whole pixels straight into one.
QImage* plainImageOf(QPainter& painter)
{
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice()
        || engine->paintDevice()->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(engine->paintDevice());
    const QImage::Format format = image->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) || !image->isDetached())
        return nullptr;
    if (painter.opacity() != 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || painter.hasClipping())
        return nullptr;
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxTranslate || device.dx() != std::floor(device.dx())
        || device.dy() != std::floor(device.dy()))
        return nullptr;
    return image;
}

struct Direction {
    double dx;
    double dy;
    double off;
};

// The gradient's direction as Qt normalises it.
Direction directionOf(const QPointF& start, const QPointF& end)
{
    double dx = end.x() - start.x();
    double dy = end.y() - start.y();
    const double length = dx * dx + dy * dy;
    double off = 0;
    if (length != 0) {
        dx /= length;
        dy /= length;
        off = -dx * start.x() - dy * start.y();
    }
    return {dx, dy, off};
}

// One run of pixels from device pixel (x, y), as Qt fetches it. False where Qt would leave
// fixed point, which no window this size reaches.
bool fillRun(QRgb* out, int x, int y, int length, const Direction& d, const QPointF& toBrush, const ColourTable& table)
{
    const double rx = (x + 0.5) + toBrush.x();
    const double ry = (y + 0.5) + toBrush.y();
    const double t = (d.dx * rx + d.dy * ry + d.off) * (kTableSize - 1);
    const double increment = d.dx * (kTableSize - 1);
    if (!(std::abs(t) < kFixedLimit && std::abs(increment) < kFixedLimit
          && std::abs(t + increment * length) < kFixedLimit))
        return false;
    int position = int(t * kFixedScale) + (1 << (kFixedBits - 1));
    const int step = int(increment * kFixedScale);
    constexpr int kLast = (kTableSize << kFixedBits) - 1;
    const auto inTable = [](int at) { return unsigned(at) <= unsigned(kLast); };
    // Past either end the end colours pad it.
    const auto pad = [&table](int at) { return table[at < 0 ? 0 : kTableSize - 1]; };
    int i = 0;
    for (; i < length && !inTable(position); ++i, position += step)
        out[i] = pad(position);
    // Moving one way, the position stays in the table until it leaves it for good.
    int inside = length - i;
    if (step > 0)
        inside = std::min(inside, (kLast - position) / step + 1);
    else if (step < 0)
        inside = std::min(inside, position / -step + 1);
    // Four pixels a turn: the loop's own counting would cost as much as the pixels. This file is
    // built without GCC's loop vectorizer (app/ui/CMakeLists.txt), which made this loop five
    // times slower.
    const QRgb* entries = table.data();
    const int end = i + inside;
    auto at = unsigned(position);
    const auto by = unsigned(step);
    for (; i + 4 <= end; i += 4, at += 4 * by) {
        out[i] = entries[at >> kFixedBits];
        out[i + 1] = entries[(at + by) >> kFixedBits];
        out[i + 2] = entries[(at + 2 * by) >> kFixedBits];
        out[i + 3] = entries[(at + 3 * by) >> kFixedBits];
    }
    for (; i < end; ++i, at += by)
        out[i] = entries[at >> kFixedBits];
    position = int(at);
    for (; i < length; ++i, position += step)
        out[i] = pad(position);
    return true;
}

// Writes the gradient's rows straight into the painter's image. False where it cannot, and
// Qt fills the whole area over whatever it wrote.
bool writeRows(QPainter& painter, const QRect& rect, const QGradientStops& stops, const QRegion& area)
{
    QImage* image = opaque(stops) ? plainImageOf(painter) : nullptr;
    if (!image)
        return false;
    const Direction d = directionOf(rect.topLeft(), rect.bottomRight());
    // Along a column the colour changes only from row to row, which Qt fills its own way.
    const double increment = d.dx * (kTableSize - 1);
    if (increment > -1e-5 && increment < 1e-5)
        return false;
    const QPoint offset(int(painter.deviceTransform().dx()), int(painter.deviceTransform().dy()));
    const QPointF toBrush(-offset.x(), -offset.y());
    const ColourTable table = cachedTableOf(stops);
    for (const QRect& part : area.translated(offset) & image->rect()) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image->scanLine(y));
            for (int x = part.left(); x <= part.right(); x += kRunLength) {
                if (!fillRun(row + x, x, y, std::min(kRunLength, part.right() + 1 - x), d, toBrush, table))
                    return false;
            }
        }
    }
    return true;
}

} // namespace

bool fillDiagonalGradient(QPainter& painter, const QRect& rect, const QGradientStops& stops, const QRegion& region)
{
    const QRegion area = region & rect;
    if (writeRows(painter, rect, stops, area))
        return true;
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setStops(stops);
    painter.save();
    painter.setClipRegion(area, Qt::IntersectClip);
    painter.fillRect(rect, gradient);
    painter.restore();
    return false;
}

} // namespace pelorin
