#pragma once

namespace pelorin {

class Database;

// Rewrites the bilingual medical catalogue in one transaction when the stored one differs from
// it; run at every open of an account database and of a shared-boat projection.
void writeMedicalCatalogue(Database& db);

} // namespace pelorin
