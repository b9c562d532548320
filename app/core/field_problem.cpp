/*
 * Supplies the hint for a number field, with the decimal sign each language uses.
 */
#include "app/core/field_problem.h"

#include "app/core/texts.h"

namespace pelorin {

QString unreadableNumberText(const QString& language)
{
    return pickText(language, "Γράψε έναν αριθμό, π.χ. 12,50.", "Enter a number, e.g. 12.50.");
}

} // namespace pelorin
