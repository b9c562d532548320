#pragma once

#include <QByteArray>
#include <QImage>

namespace pelorin {

// The image as the bytes of a PNG file (8-bit RGBA, no filter), made without Qt's image writer:
// that writer loads every image format plugin to ask whether one would rather write the file,
// which costs a start that only draws a few arrows. Decodes to the pixels QImage::save gives.
QByteArray pngBytes(const QImage& image);

} // namespace pelorin
