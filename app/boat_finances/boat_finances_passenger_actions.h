#pragma once

#include "app/core/row.h"

#include <qcoro/qcorotask.h>

namespace pelorin {

class BoatFinancesScreen;

// The charter card's "Passengers": the charter's passenger manifest handed to the share sheet,
// or the reason it cannot be, on the page's bar. Inside a shared boat the passenger list is not
// there to read, so only the note that it lives in the owner's workspace shows.
QCoro::Task<> openPassengerManifest(BoatFinancesScreen* screen, Row charter);

} // namespace pelorin
