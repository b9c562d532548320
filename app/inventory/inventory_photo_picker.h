#pragma once

#include <QByteArray>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Takes an item photo: an image chosen through the file picker, scaled to fit 1200 × 1200 and
// encoded as JPEG of quality 75. Nothing when the user cancels; FormatError when the file is
// no readable image; PlatformError from the picker.
class InventoryPhotoPicker {
public:
    using Picker = std::function<QCoro::Task<std::optional<QByteArray>>()>;

    static QCoro::Task<std::optional<QByteArray>> pick();
    // The image file at path as a stored photo: scaled down to fit and re-encoded.
    static QByteArray photoFromFile(const QString& path);

    // Replaces the picker (an empty one restores it).
    static void setPickerForTesting(Picker picker);
};

} // namespace pelorin
