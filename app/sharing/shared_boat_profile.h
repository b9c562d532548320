#pragma once

#include "app/core/json_value.h"
#include "app/core/row.h"

#include <QStringList>

namespace pelorin {

// The columns of a boats row that each copy of a boat keeps for itself and a workspace profile
// never carries.
const QStringList& sharedBoatOwnColumns();

// A workspace's profile of a shared boat, as a save sends it: its row form (Boat::toMap) in
// column order without its own columns and without the name, which travels beside it as the
// workspace's name.
JsonValue sharedBoatProfile(const Row& boatRow);

// What the owner's publish sends of his own boat: only the vessel particulars every member may
// read (the schema's profile keys, in their order, null where the row has none). The owner's
// contact and certificate details stay on his computer.
JsonValue publishedBoatProfile(const Row& boatRow);

} // namespace pelorin
