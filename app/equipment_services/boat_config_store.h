#pragma once

#include "app/core/json_value.h"
#include "app/core/row.h"
#include "app/equipment_services/equipment_flags.h"
#include "app/equipment_services/equipment_identities.h"

#include <optional>

namespace pelorin {

class Database;

// The boat_config row of a boat: machinery counts, the seventeen system flags and the
// equipment identities. Work runs on the executor given, so it joins an enclosing transaction.
class BoatConfigStore {
public:
    // The boat's row, or nothing when it has none.
    static std::optional<Row> read(Database& db, qint64 boatId);
    // Every boat's configuration, by id.
    static Rows all(Database& db);

    // Writes counts, flags and `updated_at`, inserting the row when missing; identities and
    // charter targets of an existing row stay as they are.
    static void save(Database& db, qint64 boatId, qint64 engineCount, qint64 generatorCount,
                     const EquipmentFlags& flags, const QString& updatedAt);

    // The decoded identities; an unreadable text reads as an empty object.
    static JsonValue identities(Database& db, qint64 boatId);

    // Replaces one entry of the identities (an unreadable text is replaced by a fresh object);
    // a boat without a row gets one with the table defaults.
    static void saveIdentity(Database& db, qint64 boatId, const QString& equipmentKey,
                             const EquipmentIdentities::Fields& fields, const QString& updatedAt);
};

} // namespace pelorin
