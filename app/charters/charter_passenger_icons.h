#pragma once

#include <QColor>
#include <QIcon>

namespace pelorin {

// The signs of the passenger list and its dialog.
enum class PassengerSign { PersonAdd, Delete };

QIcon passengerSignIcon(PassengerSign sign, int size, const QColor& colour);

} // namespace pelorin
