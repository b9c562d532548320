/*
 * Turns a row with the columns id and name into a picker entry.
 */
#include "app/boat_finances/company_choice.h"

namespace pelorin {

CompanyChoice CompanyChoice::fromRow(const Row& row)
{
    return CompanyChoice{row.value(QStringLiteral("id")).toInt(), row.value(QStringLiteral("name")).toText()};
}

} // namespace pelorin
