#pragma once

namespace pelorin {

class Database;

// Company finances, boat charters and expenses, and the owner's companies, vehicles and personal
// entries (all if missing). The ensure steps also add the columns later versions gave the table.
class SchemaFinanceTables {
public:
    static void createCompanyExpenseCategoriesTable(Database& db); // with the default categories
    static void createCompanyFinancialTables(Database& db);
    static void createCompanyPaymentAuditTable(Database& db);
    // boat_charters, the APA entries and boat_finance_expenses, with their indexes.
    static void createBoatFinanceTables(Database& db);
    // The APA table, its late `location` column and its index; also run before APA work.
    static void ensureCharterApaTable(Database& db);
    static void ensureCharterPassengersTable(Database& db);
    static void createOwnerCompaniesTable(Database& db);
    static void createOwnerCompanyBoatsTable(Database& db);
    static void createBoatUsageSettingsTable(Database& db);
    static void createPersonalFinanceEntriesTable(Database& db);

    static void ensureOwnerCompaniesTable(Database& db); // the owner companies' detail columns
    static void createPersonalVehicleTables(Database& db);
    static void ensurePersonalVehicleTables(Database& db); // with their late columns
    static void createCompanyExpenseAssignmentsTable(Database& db);
    static void createCharterOperatingModesTable(Database& db);
    // In its current form; an older table gets the late columns from the next step.
    static void createBareboatCharterDetailsTable(Database& db);
    static void addBareboatCharterDetailsColumns(Database& db);
    // The tax report's settings and typed-in assessments per company and year; kept out of the
    // backup.
    static void createCompanyTaxTables(Database& db);
};

} // namespace pelorin
