#pragma once

#include <QString>

namespace pelorin {

// The pair's text in the language shown now (pickText with the current language code), for the
// sharing screens, which follow a language switch while open.
QString sharedText(const char* greek, const char* english);

} // namespace pelorin
