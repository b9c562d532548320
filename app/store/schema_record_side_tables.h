#pragma once

namespace pelorin {

class Database;

// The records' side tables (all if missing): a charter's VAT settings and extra receipts, the
// charter log, receipt links and receipt files to remove.
class SchemaRecordSideTables {
public:
    static void createCharterEditorTables(Database& db);
    static void createCharterLogTable(Database& db);
    static void createBoatExpenseReceiptsTable(Database& db);
    static void createUnlinkedReceiptFilesTable(Database& db);
};

} // namespace pelorin
