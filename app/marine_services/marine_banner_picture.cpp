/*
 * Turns picture bytes into an image and, for an upload, into a JPEG small enough to store.
 * decodeMarinePicture applies the size limits, prepareMarineBanner flattens its result and
 * searches for a fitting size, and readMarineBannerFile runs both on a file and reports failure as
 * a value instead of an exception.
 */
#include "app/marine_services/marine_banner_picture.h"

#include "app/core/errors.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <array>

namespace pelorin {

namespace {

// Both tables must run from large to small, because the search keeps the first JPEG that fits.
constexpr std::array<int, 8> kMarineBannerWidths{1600, 1400, 1200, 1000, 800, 640, 480, 320};
constexpr std::array<int, 5> kMarineBannerQualities{82, 72, 60, 48, 35};

[[noreturn]] void refuseMarinePicture()
{
    throw FormatError(QStringLiteral("Unsupported or damaged image."));
}

QByteArray marineBannerJpeg(const QImage& image, int quality)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    // Empty bytes mark a failed encoding; the search skips them and tries the next setting.
    if (!writer.write(image))
        return {};
    return out;
}

} // namespace

QImage decodeMarinePicture(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kMarineBannerAllocationLimitMiB);
    // Applies the orientation stored with a photo, so the pixels themselves stand upright.
    reader.setAutoTransform(true);
    const QSize declared = reader.size();
    // The 64-bit product cannot overflow as int would: 50000 x 50000 is 2500000000, above
    // 2147483647. A picture that declares no size is refused too.
    if (!declared.isValid() || qint64(declared.width()) * declared.height() > kMarineBannerMaxPixels)
        refuseMarinePicture();
    QImage image;
    if (!reader.read(&image) || image.isNull())
        refuseMarinePicture();
    return image;
}

PreparedMarineBanner prepareMarineBanner(const QByteArray& bytes)
{
    const QImage picture = decodeMarinePicture(bytes);
    // JPEG has no transparency: a transparent picture goes on white, not black.
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        // The inner scope ends the painter before opaque is scaled or encoded.
        QPainter painter(&opaque);
        painter.drawImage(0, 0, picture);
    }
    for (const int width : kMarineBannerWidths) {
        // A picture is never enlarged: one 900 pixels wide stays at 900 for the entries 1600 to
        // 1000 and first shrinks at 800.
        const QImage scaled = opaque.width() > width ? opaque.scaledToWidth(width, Qt::SmoothTransformation) : opaque;
        for (const int quality : kMarineBannerQualities) {
            const QByteArray jpeg = marineBannerJpeg(scaled, quality);
            if (!jpeg.isEmpty() && jpeg.size() <= kMarineBannerMaxBytes)
                return {jpeg, scaled.width(), quality};
        }
    }
    throw FormatError(QStringLiteral("Automatic image compression failed."));
}

MarineBannerFile readMarineBannerFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {MarineBannerProblem::Unusable, {}};
    // One byte past the limit tells it apart without reading a larger file whole.
    const QByteArray bytes = file.read(kMarineBannerMaxOriginalBytes + 1);
    if (bytes.size() > kMarineBannerMaxOriginalBytes)
        return {MarineBannerProblem::TooLarge, {}};
    try {
        return {MarineBannerProblem::None, prepareMarineBanner(bytes)};
    } catch (const AppError&) {
        return {MarineBannerProblem::Unusable, {}};
    }
}

} // namespace pelorin
