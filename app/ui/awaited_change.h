#pragma once

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

// Awaits a change a screen started. True when it finished and the screen still stands; when it
// failed, the screen (if it still stands) shows the error's text and the answer is false.
QCoro::Task<bool> awaitChangeOrShowError(QWidget* screen, QCoro::Task<> change);

} // namespace pelorin
