#pragma once

namespace pelorin {

class Database;

// The account database at schema version 36, built from the groups of tables (SchemaBoatTables,
// SchemaFinanceTables, SchemaSideTables, SchemaRecordSideTables). Each group's builders make one
// table or one group of tables with its indexes; the create step here, the version upgrades and
// the repair at every open share them, so a table always comes out in its current form.
class Schema {
public:
    static constexpr int version = 36;

    // Builds a new database with every table in its current form: the boat, document, medical,
    // maintenance, service and fuel tables, then the company, boat finance, inventory and marine
    // service tables with their indexes, then the side tables. No repair step then finds
    // anything to add. Plain creates fail when a table exists, so this runs only on an empty
    // database.
    static void createDatabase(Database& db);

    // The side tables of the finance and record groups that a database of any history may lack,
    // with their late columns. The repair runs it at every open, so no record makes a table.
    static void ensureRecordSideTables(Database& db);
};

} // namespace pelorin
