/*
 * Turns "A & B" into "A && B"; a second pass would double again.
 */
#include "app/ui/button_text.h"

namespace pelorin {

QString buttonText(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace pelorin
