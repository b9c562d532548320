/*
 * Holds the fixed list of account tables, each with the role that decides whether a reset empties
 * it. The list is constexpr, so it cannot change at run time, and callers read it through a span
 * instead of a copy. Its order is part of its meaning: a caller that deletes from top to bottom
 * meets referring rows before the rows they refer to.
 */
#include "app/store/account_tables.h"

namespace pelorin {

namespace {

constexpr AccountTableRole kAccountTableRecords = AccountTableRole::Operational;

// Put a new table above the tables its rows refer to. For example, inventory_movements stands
// before inventory_items because a movement names its item, and boats is the last operational
// entry because many tables above it name a boat.
constexpr AccountTable kAccountTables[] = {
    {"boat_charter_passengers", kAccountTableRecords},
    {"boat_charter_apa", kAccountTableRecords},
    {"charter_log_entries", kAccountTableRecords},
    {"charter_extra_receipts", kAccountTableRecords},
    {"charter_vat_settings", kAccountTableRecords},
    {"charter_operating_modes", kAccountTableRecords},
    {"bareboat_charter_details", kAccountTableRecords},
    {"boat_expense_receipts", kAccountTableRecords},
    {"boat_finance_expenses", kAccountTableRecords},
    {"boat_charters", kAccountTableRecords},
    {"company_expense_payment_audit", kAccountTableRecords},
    {"company_expense_payments", kAccountTableRecords},
    {"company_expense_assignments", kAccountTableRecords},
    {"company_expenses", kAccountTableRecords},
    {"company_expense_categories", kAccountTableRecords},
    {"company_tax_estimates", kAccountTableRecords},
    {"company_tax_actuals", kAccountTableRecords},
    {"personal_finance_entries", kAccountTableRecords},
    {"personal_vehicle_obligations", kAccountTableRecords},
    {"personal_vehicle_services", kAccountTableRecords},
    {"personal_vehicles", kAccountTableRecords},
    {"owner_company_boats", kAccountTableRecords},
    {"owner_companies", kAccountTableRecords},
    {"boat_usage_settings", kAccountTableRecords},
    {"inventory_movements", kAccountTableRecords},
    {"inventory_items", kAccountTableRecords},
    {"web_attachments", kAccountTableRecords},
    {"maintenance_log", kAccountTableRecords},
    {"maintenance_tasks", kAccountTableRecords},
    {"service_history", kAccountTableRecords},
    {"service_records", kAccountTableRecords},
    {"engine_hours", kAccountTableRecords},
    {"engine_meter_history", kAccountTableRecords},
    {"boat_config", kAccountTableRecords},
    {"fuel_records", kAccountTableRecords},
    {"hydraulic_equipment", kAccountTableRecords},
    {"service_checklists", kAccountTableRecords},
    {"medical_items", kAccountTableRecords},
    {"document_records", kAccountTableRecords},
    {"marine_services", kAccountTableRecords},
    {"boats", kAccountTableRecords},
    // The medical catalogue ships with the program; the next open rewrites it anyway.
    {"medical_catalog", AccountTableRole::Kept},
    // Replaced receipts' drive files still to be trashed: the drive holds them after a reset too.
    {"unlinked_receipt_files", AccountTableRole::Kept},
};

} // namespace

std::span<const AccountTable> accountTables()
{
    // The array converts to a span that carries its length. It has static storage, so the span
    // stays valid for as long as the program runs.
    return kAccountTables;
}

} // namespace pelorin
