#pragma once

#include "app/core/row.h"

#include <QHash>
#include <QString>

namespace pelorin {

// An antidote's required quantity as its row shows it: "100 / 20" when both quantities by the
// time to hospital care are given, else the one required quantity.
QString antidoteRequiredText(const Row& catalogueRow);

// The count on board per catalogue code from a boat's item rows in id order; a later row of a
// code replaces an earlier one, rows without a code are left out.
QHash<QString, qint64> antidoteCounts(const Rows& items);

} // namespace pelorin
