#pragma once

#include "app/core/row.h"

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// The records the backup document reads whole, over the account database gateway.
class BackupRecords {
public:
    // Whole tables for all boats, each in its fixed order.
    static QCoro::Task<Rows> getDocumentRecords(AccountDatabase& records);
    static QCoro::Task<Rows> getAllMedicalItems(AccountDatabase& records);
    static QCoro::Task<Rows> getAllServiceRecords(AccountDatabase& records);
    static QCoro::Task<Rows> getAllServiceHistory(AccountDatabase& records);
    static QCoro::Task<Rows> getAllEngineHours(AccountDatabase& records);
    // Account databases that never held meter history get the table first.
    static QCoro::Task<Rows> getAllEngineMeterHistory(AccountDatabase& records);
    static QCoro::Task<Rows> getAllMaintenanceTasks(AccountDatabase& records);
    static QCoro::Task<Rows> getAllMaintenanceLog(AccountDatabase& records);
    static QCoro::Task<Rows> getAllBoatConfigs(AccountDatabase& records);
    static QCoro::Task<Rows> getAllFuelRecords(AccountDatabase& records);
    static QCoro::Task<Rows> getAllHydraulicEquipment(AccountDatabase& records);
    static QCoro::Task<Rows> getAllServiceChecklists(AccountDatabase& records);
    static QCoro::Task<Rows> getAllCompanyExpenseCategories(AccountDatabase& records);
    static QCoro::Task<Rows> getAllCompanyExpenses(AccountDatabase& records);
    static QCoro::Task<Rows> getAllCompanyExpensePayments(AccountDatabase& records);
    static QCoro::Task<Rows> getAllCompanyPaymentAudit(AccountDatabase& records);
    static QCoro::Task<Rows> getAllBoatCharters(AccountDatabase& records);
    static QCoro::Task<Rows> getAllBoatFinanceExpenses(AccountDatabase& records);
};

} // namespace pelorin
