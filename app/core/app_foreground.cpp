/*
 * Holds one process-wide flag and emits changed() after storing the new value, so slots already
 * read it.
 */
#include "app/core/app_foreground.h"

namespace pelorin {

AppForeground& AppForeground::instance()
{
    static AppForeground foreground;
    return foreground;
}

void AppForeground::setForeground(bool foreground)
{
    if (foreground == m_foreground)
        return;
    m_foreground = foreground;
    emit changed(foreground);
}

} // namespace pelorin
