#pragma once

#include "app/core/row.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;
class Database;

// Boat income and expense rows and the yearly charter-days target as the screens reach them,
// over the gateway they are given. Writes ask for the automatic backup.
class BoatFinanceRecords {
public:
    // `table` is "boat_charters" or "boat_finance_expenses". Given an executor, the save joins
    // the caller's transaction and the caller asks for the backup.
    static QCoro::Task<> saveBoatFinanceRow(AccountDatabase& records, QString table, Row row,
                                            Database* executor = nullptr);
    static QCoro::Task<> deleteBoatFinanceExpense(AccountDatabase& records, QString uuid, qint64 boatId);
    static QCoro::Task<> saveAnnualCharterTargetForYear(AccountDatabase& records, qint64 boatId, int year, int days);
};

} // namespace pelorin
