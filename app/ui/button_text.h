#pragma once

#include "app/core/app_api.h"

#include <QString>

namespace pelorin {

// A button, check box, tab or action text shown exactly as written. Qt reads a lone "&" in
// these texts as a shortcut mark (drawn "_", the next letter bound to Alt); our texts come from
// records and fixed labels, never from mnemonics, so every "&" is doubled.
PELORIN_APP_API QString buttonText(QString text);

} // namespace pelorin
