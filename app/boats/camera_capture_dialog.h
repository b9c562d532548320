#pragma once

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

// Takes one photo with the computer's camera: a live preview over the page, "Capture" keeps
// the current picture as a JPEG (quality 90) in the temporary folder and gives its path.
// Cancelled: none. Without a camera, or when the camera fails, it raises an AppError that
// says so in the user's language.
class CameraCaptureDialog {
public:
    static QCoro::Task<std::optional<QString>> capture(QWidget* parent, QString language);
};

} // namespace pelorin
