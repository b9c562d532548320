#pragma once

#include <QString>

namespace pelorin {

// The name of a workspace role: "owner", "captain", anything else is crew. Exact,
// case-sensitive comparison.
QString roleLabel(const QString& role, bool greek);

} // namespace pelorin
