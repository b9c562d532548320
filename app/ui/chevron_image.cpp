/*
 * Draws a chevron in the given colour at two pixel sizes and returns the path of the smaller one.
 * Each size takes the same steps: keep an existing file, otherwise paint, encode, write under a
 * temporary name and rename. A failure at either size gives an empty path.
 */
#include "app/ui/chevron_image.h"

#include "app/core/paths.h"
#include "app/ui/png_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

namespace pelorin {

namespace {

bool writeChevronImage(const QString& path, const QColor& ink, int scale)
{
    // An existing file is kept as it stands, so a changed drawing shows only under a new file
    // name.
    if (QFileInfo::exists(path))
        return true;
    QImage image(12 * scale, 12 * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        painter.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF{QPointF(2, 4.5), QPointF(6, 8.5), QPointF(10, 4.5)});
    }
    // Written beside and renamed, so a style sheet never names a half-written file.
    const QString partial = path + QStringLiteral(".part");
    const QByteArray png = pngBytes(image);
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(png) != png.size() || !file.flush())
        return false;
    file.close();
    // QFile::rename does not overwrite, so anything already at path has to go first.
    QFile::remove(path);
    return QFile::rename(partial, path);
}

} // namespace

QString chevronImageFile(const QColor& ink)
{
    const QString folder = QDir(AppPaths::localAppData()).filePath(QStringLiteral("controls"));
    if (!QDir().mkpath(folder))
        return {};
    // The name carries the alpha too: opaque red gives chevron-ffff0000.
    const QString name = QStringLiteral("chevron-%1").arg(ink.rgba(), 8, 16, QLatin1Char('0'));
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!writeChevronImage(path, ink, 1)
        || !writeChevronImage(QDir(folder).filePath(name + QStringLiteral("@2x.png")), ink, 2))
        return {};
    return QDir::fromNativeSeparators(path);
}

} // namespace pelorin
