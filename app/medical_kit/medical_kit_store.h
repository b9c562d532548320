#pragma once

#include "app/core/row.h"

#include <optional>

namespace pelorin {

class Database;

// The boats' medical kits (medical_items) and the medical catalogue they are kept against.
// Work runs on the executor given.
class MedicalKitStore {
public:
    // In id order.
    static Rows itemsForBoat(Database& db, qint64 boatId);
    // Every boat's items in id order.
    static Rows allItems(Database& db);
    static std::optional<Row> item(Database& db, qint64 boatId, const QString& code);
    static std::optional<Row> catalogItem(Database& db, const QString& code);
    // In the order the catalogue was seeded.
    static Rows antidotes(Database& db);
    // Every catalogue row with what the boat holds of it (onboard_quantity, onboard_location,
    // onboard_product_name; none where it holds nothing).
    static Rows catalogForSearch(Database& db, qint64 boatId);
    // The boat's item of this code gets `changes`; without one, `created` is inserted, in one
    // transaction. Column names are the callers' fixed texts, never data.
    static void upsertItem(Database& db, qint64 boatId, const QString& code, const Row& changes, const Row& created);
};

} // namespace pelorin
