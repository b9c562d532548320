/*
 * Compares the project's own PNG encoding with Qt's: each sample image is encoded both ways,
 * decoded by Qt and compared pixel by pixel. The samples are antialiased strokes and colour ramps
 * of rising alpha, in sizes down to a single pixel.
 */
#include "app/ui/png_bytes.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// What a style sheet would read back from a file QImage::save wrote.
QImage throughQtsWriter(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    // Both sides of the comparison end in this format, so a difference in the decoded format does
    // not count as one in the pixels.
    return QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage drawn(int width, int height, const QColor& ink, bool stroke)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (stroke) {
        // The chevron is laid out on a 12 by 12 grid. At 24 pixels the scale is 2, and the pen of
        // width 2 becomes 4 pixels wide.
        painter.scale(width / 12.0, height / 12.0);
        painter.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF{QPointF(2, 4.5), QPointF(6, 8.5), QPointF(10, 4.5)});
    } else {
        // Every alpha against a colour: the straight and premultiplied forms part most here.
        for (int x = 0; x < width; ++x)
            painter.fillRect(x, 0, 1, height, QColor(ink.red(), ink.green(), ink.blue(), x * 255 / qMax(1, width - 1)));
    }
    return image;
}

} // namespace

TEST(PngBytesTest, DecodesToWhatQtsOwnWriterGives)
{
    const struct {
        const char* label;
        QImage image;
    } cases[] = {
        {"a chevron", drawn(12, 12, QColor(0x4D, 0xE8, 0xF4), true)},
        {"a sharp chevron", drawn(24, 24, QColor(0x1B, 0x2A, 0x3A), true)},
        {"a half-clear chevron", drawn(24, 24, QColor(255, 255, 255, 128), true)},
        {"every alpha", drawn(256, 3, QColor(0xC0, 0x40, 0x10), false)},
        {"one pixel", drawn(1, 1, QColor(10, 20, 30), false)},
        {"an odd width", drawn(7, 5, QColor(0x80, 0x80, 0xFF), false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QByteArray bytes = pngBytes(c.image);
        // The signature that opens a PNG file; there is no use decoding without it.
        ASSERT_TRUE(bytes.startsWith("\x89PNG\r\n\x1a\n"));
        QImage decoded;
        ASSERT_TRUE(decoded.loadFromData(bytes, "PNG"));
        EXPECT_EQ(decoded.size(), c.image.size());
        EXPECT_TRUE(decoded.hasAlphaChannel());
        EXPECT_EQ(decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied), throughQtsWriter(c.image));
    }
}
