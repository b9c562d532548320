#pragma once

#include <QString>
#include <QtGlobal>

namespace pelorin {

// The entry function of data/lib<name>.so beside the program, which stays loaded for the rest of
// the process; null when the module cannot be loaded (the reason goes to a diagnostic line).
// Libraries the first frame does not need come in through such modules at their first use.
QFunctionPointer moduleEntry(const QString& name, const char* entry);

} // namespace pelorin
