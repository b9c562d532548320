#pragma once

#include "app/marine_services/marine_service_store.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// The rows of one seed catalogue from its asset: a JSON array of `count` objects, each with a
// text uuid, name and category. FormatError for anything else.
Rows readMarineServiceCatalogue(const QByteArray& json, int count);

// Seeds the catalogue in one write of its own that asks for no backup: a failing statement
// rolls back this catalogue alone, and a run that changes no row announces nothing.
QCoro::Task<> seedMarineServiceCatalogue(AccountDatabase& records, MarineServiceCatalogue catalogue);

} // namespace pelorin
