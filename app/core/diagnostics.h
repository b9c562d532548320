#pragma once

#include "app/core/app_api.h"

#include <QString>
#include <exception>

namespace pelorin {

// One plain diagnostic line: no level, no timestamp. Never pass a token or secret here.
PELORIN_APP_API void debugLine(const QString& line);

// The name of an exception's type without its namespace ("StateError"), for lines that must not
// carry the error's message.
PELORIN_APP_API QString errorTypeName(const std::exception& error);

} // namespace pelorin
