#pragma once

#include "app/core/app_api.h"

#include <QString>

namespace pelorin {

// One plain diagnostic line: no level, no timestamp. Never pass a token or secret here.
PELORIN_APP_API void debugLine(const QString& line);

} // namespace pelorin
