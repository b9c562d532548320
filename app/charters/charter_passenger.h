#pragma once

#include "app/core/row.h"

#include <QString>

namespace pelorin {

// A charter's passenger as the passengers panel lists it; a NULL text reads as empty.
struct CharterPassenger {
    QString uuid;
    QString fullName;
    QString nationality;
    QString documentNumber;

    static CharterPassenger fromRow(const Row& row);
};

} // namespace pelorin
