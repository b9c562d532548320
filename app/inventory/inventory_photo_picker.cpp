/*
 * Lets the user choose an image file and turns it into a bounded JPEG. Choosing and converting are
 * separate steps, so the conversion also works on a known path. A replacement picker bypasses both
 * steps and must return finished bytes itself.
 */
#include "app/inventory/inventory_photo_picker.h"

#include "app/core/errors.h"
#include "app/core/file_picker.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace pelorin {

namespace {

constexpr int kInventoryPhotoSide = 1200;
constexpr int kInventoryPhotoQuality = 75;

// The static lives inside a function, so it is constructed on first use, whatever the order in
// which other globals are initialised.
InventoryPhotoPicker::Picker& inventoryPickerOverride()
{
    static InventoryPhotoPicker::Picker picker;
    return picker;
}

} // namespace

QCoro::Task<std::optional<QByteArray>> InventoryPhotoPicker::pick()
{
    if (inventoryPickerOverride()) {
        QCoro::Task<std::optional<QByteArray>> picking = inventoryPickerOverride()();
        co_return co_await std::move(picking);
    }
    QCoro::Task<std::optional<QString>> choosing = FilePicker::pickFile({QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                                                         QStringLiteral("png"), QStringLiteral("webp"),
                                                                         QStringLiteral("bmp"), QStringLiteral("gif")},
                                                                        QStringLiteral("photos"));
    const std::optional<QString> path = co_await std::move(choosing);
    if (!path)
        co_return std::nullopt;
    co_return photoFromFile(*path);
}

QByteArray InventoryPhotoPicker::photoFromFile(const QString& path)
{
    QImageReader reader(path);
    // Applies the orientation stored in the file to the pixels while reading. The sides compared
    // below are then those of the upright image, and the new JPEG needs no orientation tag.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        throw FormatError(QStringLiteral("Not an image"));
    // Only larger images are scaled, so small ones are not blown up. The longer side becomes 1200:
    // 4000 × 3000 turns into 1200 × 900.
    if (image.width() > kInventoryPhotoSide || image.height() > kInventoryPhotoSide)
        image = image.scaled(kInventoryPhotoSide, kInventoryPhotoSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha channel, so the image is brought into a format without one before it is
    // encoded.
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", kInventoryPhotoQuality))
        throw FormatError(QStringLiteral("Could not encode the photo"));
    return bytes;
}

void InventoryPhotoPicker::setPickerForTesting(Picker picker)
{
    inventoryPickerOverride() = std::move(picker);
}

} // namespace pelorin
