#pragma once

#include <QColor>
#include <QIcon>

namespace pelorin {

// The signs of the maritime identity screen and its nationality picker.
enum class IdentitySign { Calendar, DropDown, Search, Save };

QIcon identitySignIcon(IdentitySign sign, int size, const QColor& colour);

} // namespace pelorin
