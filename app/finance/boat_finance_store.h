#pragma once

#include "app/core/row.h"

#include <QString>

namespace pelorin {

class Database;

// Boat income and expense rows and the yearly charter-days target, over the executor given.
class BoatFinanceStore {
public:
    // Upsert by uuid into "boat_charters" or "boat_finance_expenses"; a charter's payment
    // columns are checked before it is stored.
    static void saveRow(Database& executor, const QString& table, const Row& row);
    static void deleteExpense(Database& db, const QString& uuid, qint64 boatId);
    static void saveAnnualTarget(Database& db, qint64 boatId, int year, int days);
    // The boat's expenses whose date holds yearMark, newest first, with those whose boat id is
    // stored as anything but an integer, for the caller to judge.
    static Rows expensesOfYear(Database& db, qint64 boatId, const QString& yearMark);
};

} // namespace pelorin
