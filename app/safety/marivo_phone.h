#pragma once

#include <QString>
#include <QVariant>

namespace pelorin {

// A phone number as the network keeps it: blanks, brackets, dots and dashes removed, a Greek
// mobile without country code given +30, a leading 00 turned into +. Anything but text gives "".
QString normalizeMarivoPhone(const QVariant& value);

// An optional "+" and 8 to 15 digits; normalise first.
bool isMarivoPhone(const QString& text);

} // namespace pelorin
