/*
 * Compares the status text exactly, so a different case or an empty status falls through to the
 * last line, where alone onCard counts.
 */
#include "app/ui/due_status_colour.h"

namespace pelorin {

QColor dueStatusColour(const QString& status, bool onCard)
{
    if (status == QLatin1String("overdue"))
        return QColor(0xFF, 0x85, 0x85);
    if (status == QLatin1String("soon"))
        return QColor(0xFF, 0xCA, 0x74);
    if (status == QLatin1String("ok"))
        return QColor(0x65, 0xDD, 0xD0);
    return onCard ? QColor(0x60, 0x7D, 0x8B) : QColor(0xB6, 0xC7, 0xD5);
}

} // namespace pelorin
