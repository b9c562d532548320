/*
 * Turns a stored passenger row into the four texts a list card needs, reading each column by name
 * through toText().
 */
#include "app/charters/charter_passenger.h"

namespace pelorin {

CharterPassenger CharterPassenger::fromRow(const Row& row)
{
    return CharterPassenger{row.value(QStringLiteral("uuid")).toText(), row.value(QStringLiteral("full_name")).toText(),
                            row.value(QStringLiteral("nationality")).toText(),
                            row.value(QStringLiteral("document_number")).toText()};
}

} // namespace pelorin
