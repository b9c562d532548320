#pragma once

#include <QPixmap>

namespace pelorin {

// Flags drawn by hand: emoji flags show as two letters on Windows and need a colour emoji font
// elsewhere.
enum class FlagCountry { Greece, UnitedKingdom, Cyprus, Germany, Italy, France, Spain, Netherlands, Bulgaria };

// A 3:2 flag of the given height with slightly rounded corners.
QPixmap flagPixmap(FlagCountry country, int height, qreal devicePixelRatio = 1.0);

} // namespace pelorin
