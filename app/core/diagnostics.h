#pragma once

#include <QString>

namespace pelorin {

// One plain diagnostic line: no level, no timestamp. Never pass a token or secret here.
void debugLine(const QString& line);

} // namespace pelorin
