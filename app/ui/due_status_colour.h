#pragma once

#include <QColor>
#include <QString>

namespace pelorin {

// The colour that tells a due state ("overdue", "soon", "ok"; anything else is "never"), the same
// for a crew task and a planned service and in both themes; "never" is blue-grey on a card.
QColor dueStatusColour(const QString& status, bool onCard);

} // namespace pelorin
