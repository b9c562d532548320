#pragma once

#include <QColor>

namespace pelorin {

// The contrast ratio of two opaque colours by relative luminance: 1 (same) to 21 (black on white).
double contrastRatio(const QColor& first, const QColor& second);

// wanted when it stands out from background by at least minimum, else fallback: fixed brand
// colours stay readable on the dark theme.
QColor readableOn(const QColor& wanted, const QColor& background, const QColor& fallback, double minimum = 3.0);

} // namespace pelorin
