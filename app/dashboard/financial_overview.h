#pragma once

#include "app/dashboard/yearly_money_records.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <utility>
#include <vector>

namespace pelorin {

class AccountDatabase;

// One year's money figures of a boat, in cents.
struct FinancialOverview {
    int year = 0;
    qint64 income = 0;
    qint64 received = 0;
    qint64 cashInHand = 0;
    qint64 costs = 0;
    qint64 net = 0;
    // Category label -> cents; only positive totals, in the order each label first got an amount.
    std::vector<std::pair<QString, qint64>> categoryCents;
};

// The lists an overview is computed from; a list the member may not read stays empty.
struct FinancialOverviewSources {
    bool chartersAllowed = false;
    bool expensesAllowed = false;
    std::vector<OverviewCharter> charters;
    std::vector<OverviewExpense> boatExpenses;
    std::vector<OverviewExpense> companyExpenses;
    std::vector<OverviewFuel> fuelRecords;
};

namespace financial_overview {

// Reads the four lists of the boat one after the other, with the rows that can count in year;
// company expenses never inside a shared boat.
QCoro::Task<FinancialOverviewSources> readSources(AccountDatabase& service, qint64 boatId, int year,
                                                  bool chartersAllowed, bool expensesAllowed);

// Computes the overview of year from sources; reads extra receipts, the service history and the
// boats itself. Throws what the database or a charter's payment figures throw.
QCoro::Task<FinancialOverview> compute(AccountDatabase& service, FinancialOverviewSources sources, qint64 boatId,
                                       int year, QString language);

// The category label of a boat or company expense: its stored category, else by keywords.
QString classifyExpenseCategory(const OverviewExpense& expense, const QString& language);
// A stored category as shown: Greek labels get their English twin outside Greek.
QString displayExpenseCategory(const QString& text, const QString& language);

} // namespace financial_overview
} // namespace pelorin
