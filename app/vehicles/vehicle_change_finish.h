#pragma once

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

// The end of a vehicle change a screen made: waits for the verified drive backup it asked for,
// says in the screen's transient bar when that did not complete, then reloads the screen.
// Nothing follows once the screen is gone.
QCoro::Task<> finishVehicleChange(QWidget* screen, QString language, std::function<QCoro::Task<>()> reload);

} // namespace pelorin
