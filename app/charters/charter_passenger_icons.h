#pragma once

#include <QColor>
#include <QIcon>

namespace pelorin {

// The signs of the passenger list, its dialog and the nationality chooser.
enum class PassengerSign { PersonAdd, Delete, Search, Calendar, DropDown };

QIcon passengerSignIcon(PassengerSign sign, int size, const QColor& colour);

} // namespace pelorin
