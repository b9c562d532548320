/*
 * Turns each colour into a luminance, weighs two luminances as a ratio, and picks the wanted
 * colour or its fallback by comparing that ratio with a minimum.
 */
#include "app/ui/colour_contrast.h"

#include <algorithm>
#include <cmath>

namespace pelorin {

namespace {

double contrastLuminance(const QColor& colour)
{
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

} // namespace

double contrastRatio(const QColor& first, const QColor& second)
{
    const double a = contrastLuminance(first);
    const double b = contrastLuminance(second);
    // Taking max over min gives the same ratio whichever colour comes first; the 0.05 also keeps
    // the divisor above zero for black.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor readableOn(const QColor& wanted, const QColor& background, const QColor& fallback, double minimum)
{
    return contrastRatio(wanted, background) >= minimum ? wanted : fallback;
}

} // namespace pelorin
