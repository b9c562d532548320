#pragma once

#include <QPainterPath>

namespace pelorin {

// The telephone handset on the 24-unit grid of the drawn signs: filled for the phone sign,
// stroked for the interest's phone mark.
QPainterPath handsetPath();

} // namespace pelorin
