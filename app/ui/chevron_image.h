#pragma once

#include <QColor>
#include <QString>

namespace pelorin {

// A choice box's drop-down chevron as a PNG a style sheet can name (with its "@2x" twin for
// sharp screens), drawn once per colour into the program's data folder. Empty when it cannot
// be written: the box then shows no arrow rather than failing.
QString chevronImageFile(const QColor& ink);

} // namespace pelorin
