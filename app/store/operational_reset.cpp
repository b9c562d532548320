#include "app/store/operational_reset.h"

#include "app/core/errors.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/transaction.h"

namespace pelorin {

namespace {

// Children before parents. The medical catalogue stays; the next open rewrites it anyway.
const char* const kOperationalTables[] = {
    "boat_charter_passengers", "boat_charter_apa", "charter_log_entries", "charter_extra_receipts",
    "charter_vat_settings", "boat_finance_expenses", "boat_charters",
    "company_expense_payment_audit", "company_expense_payments", "company_expense_assignments", "company_expenses",
    "company_expense_categories", "personal_finance_entries", "personal_vehicle_obligations",
    "personal_vehicle_services", "personal_vehicles", "owner_company_boats", "owner_companies", "boat_usage_settings",
    "charter_operating_modes", "bareboat_charter_details", "inventory_movements", "inventory_items", "web_attachments",
    "maintenance_log", "maintenance_tasks", "service_history", "service_records", "engine_hours",
    "engine_meter_history", "boat_config", "fuel_records", "hydraulic_equipment", "service_checklists",
    "medical_items", "document_records", "marine_services", "boats",
};

} // namespace

QCoro::Task<> OperationalReset::clearOperationalDataForTesting(AccountDatabase& records)
{
    if (records.sharedProjection())
        throw StateError(QStringLiteral("This account section is not part of the shared boat."), QStringLiteral("Αυτή η ενότητα του λογαριασμού δεν ανήκει στο κοινόχρηστο σκάφος."));
    Database& db = *co_await records.database();
    records.ensureMeterHistory(db);
    Transaction transaction(db);
    for (const char* table : kOperationalTables) {
        // Several of these tables are created only when their screen is first used.
        if (db.tableExists(QLatin1String(table)))
            db.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
    transaction.commit();
}

} // namespace pelorin
