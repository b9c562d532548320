#pragma once

#include "app/charters/bareboat_details_form.h"
#include "app/core/row.h"

#include <QString>
#include <optional>

namespace pelorin {

class Database;

// The bareboat check-in and check-out rows of the account database, one per charter, and the
// cleaning values a check-out copies into its charter.
class BareboatDetailsStore {
public:
    BareboatDetailsStore() = delete;

    static std::optional<Row> details(Database& db, const QString& charterUuid);
    // charter_uuid of every charter with bareboat details.
    static Rows charterUuids(Database& db);
    // The charter's columns that the dialog reads; none when the charter is gone.
    static std::optional<Row> charter(Database& db, const QString& charterUuid);
    // Replaces the charter's details row and, with cleaning values, updates its charter row.
    // Gives whether a charter row was updated. The caller holds the transaction.
    static bool save(Database& db, const BareboatDetailsWrite& write, const QString& updatedAtUtc);
};

} // namespace pelorin
