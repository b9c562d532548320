/*
 * Reads companies, categories and the expense overview from the account database and turns their
 * rows into typed data. The overview gathers its rows inside one read and hands them to build(),
 * which touches the database only through the payment callback it is given. There payments are
 * summed per expense first, and the totals are drawn from those sums afterwards. Amounts are
 * checked as they are read and sums as they grow, so a bad figure ends the load with an exception
 * instead of reaching the screen.
 */
#include "app/companies/company_expenses_load.h"

#include "app/companies/company_category_store.h"
#include "app/companies/company_expense_assignment_store.h"
#include "app/companies/company_ledger_store.h"
#include "app/companies/company_store.h"
#include "app/companies/company_vehicle_expenses.h"
#include "app/core/errors.h"
#include "app/finance/boat_finances_money.h"
#include "app/store/account_database.h"
#include "app/store/database.h"

#include <algorithm>
#include <limits>

namespace pelorin {

namespace {

// Serves both the sign check and the overflow check, so the message names the column but not which
// of the two failed.
[[noreturn]] void companyLoadInvalid(const QString& column)
{
    throw FormatError(QStringLiteral("Invalid amount: ") + column);
}

// Zero passes and -1 throws. build() relies on this: it uses -1 to mark an expense that has no
// payment.
qint64 companyLoadCents(const SqlValue& value, const QString& column)
{
    const qint64 cents = BoatFinancesMoney::cents(value, column);
    if (cents < 0)
        companyLoadInvalid(column);
    return cents;
}

qint64 companyLoadCents(RowColumn& column, const Row& row)
{
    return companyLoadCents(column.of(row), column.name());
}

// The total is a copy, so a failed addition leaves the caller's sum as it was. Adding 1 to
// 9223372036854775807 throws instead of wrapping to a negative sum.
qint64 companyLoadAdd(qint64 total, qint64 amount, const QString& column)
{
    if (__builtin_add_overflow(total, amount, &total))
        companyLoadInvalid(column);
    return total;
}

} // namespace

QCoro::Task<std::vector<Company>> CompanyExpensesLoad::companies()
{
    AccountDatabase& records = AccountDatabase::instance();
    QCoro::Task<std::vector<Company>> reading = records.read(
        [](Database& db) { return Company::fromRows(CompanyStore::list(db)); });
    std::vector<Company> companies = co_await std::move(reading);
    // Only a single company leaves no doubt about the owner; with two or more, or none, unassigned
    // expenses stay as they are.
    if (companies.size() == 1) {
        const qint64 company = companies.front().id;
        // This write runs on every load with one company, so it carries NoBackup. The backup is
        // requested separately, and only when the returned count is above 0.
        QCoro::Task<int> assigning = records.write(
            {{QStringLiteral("company_expense_assignments")}, std::nullopt, nullptr}, BackupPolicy::NoBackup,
            [company](Database& db) { return CompanyExpenseAssignmentStore::assignUnassignedTo(db, company); });
        if (co_await std::move(assigning) > 0)
            records.requestBackup();
    }
    co_return companies;
}

QCoro::Task<std::vector<CompanyCategory>> CompanyExpensesLoad::categories()
{
    QCoro::Task<std::vector<CompanyCategory>> reading = AccountDatabase::instance().read(
        [](Database& db) { return CompanyCategory::fromRows(CompanyCategoryStore::all(db)); });
    co_return co_await std::move(reading);
}

QCoro::Task<CompanyOverviewData> CompanyExpensesLoad::overview(std::optional<qint64> companyId)
{
    // One read, so the expenses, their payments and the vehicle costs are of one moment.
    QCoro::Task<CompanyOverviewData> reading = AccountDatabase::instance().read([companyId](Database& db) {
        Rows expenses = CompanyExpenseAssignmentStore::expensesInScope(db, companyId);
        // Without a company the scope is itself the expenses of no company, so its size is the
        // count and a second query is spared. It must be taken before the rows are moved into
        // build().
        const int unassigned = companyId ? CompanyExpenseAssignmentStore::unassignedCount(db) : int(expenses.size());
        Rows categoryRows = CompanyCategoryStore::all(db);
        const Rows vehicleRows = CompanyVehicleExpenses::load(db);
        // The callback holds a reference to db, which is fine because build() finishes calling it
        // inside this read.
        const auto payments = [&db](const PaymentVisit& visit) { CompanyLedgerStore::eachActivePayment(db, visit); };
        return build(std::move(expenses), unassigned, std::move(categoryRows), payments, vehicleRows, companyId);
    });
    co_return co_await std::move(reading);
}

CompanyOverviewData CompanyExpensesLoad::build(Rows expensesInScope, int unassignedCount, Rows categoryRows,
                                               const std::function<void(const PaymentVisit&)>& activePayments,
                                               const Rows& vehicleRows, std::optional<qint64> companyId)
{
    const QString amountColumn = QStringLiteral("amount_cents");
    const QString paidColumn = QStringLiteral("paid_cents");
    CompanyOverviewData data;
    data.unassignedCount = unassignedCount;
    data.expenses.reserve(expensesInScope.size());
    CompanyOverviewExpenseColumns columns;
    for (Row& row : expensesInScope)
        data.expenses.emplace_back(std::move(row), columns);
    // A payment finds its expense by the bytes it holds and adds to a sum of its own, so neither a
    // text nor a key is made per payment; a payment of an expense out of scope (or of a uuid not
    // held as bytes) is summed under its own uuid at once. Expenses are found by the hash of their
    // uuid's bytes, so a lookup compares numbers and reads the bytes of the one expense it finds;
    // two uuids of one hash (never met in practice) both go the slow way.
    constexpr size_t kSharedHash = std::numeric_limits<size_t>::max();
    // One seed serves both filling and lookup; with different seeds no payment would find its
    // expense.
    const size_t seed = QHashSeed::globalSeed();
    QHash<size_t, size_t> positions;
    positions.reserve(qsizetype(data.expenses.size()));
    for (size_t i = 0; i < data.expenses.size(); ++i) {
        const std::optional<QByteArrayView> bytes = columns.uuid.of(data.expenses[i]).utf8IfHeld();
        if (!bytes)
            continue;
        const auto found = positions.find(qHash(*bytes, seed));
        // A free hash takes the position. A taken one is compared by bytes: the same uuid at
        // positions 2 and 5 leaves 5, while different uuids leave kSharedHash, which later
        // expenses of that hash don't overwrite.
        if (found == positions.end())
            positions.insert(qHash(*bytes, seed), i);
        else if (found.value() != kSharedHash)
            found.value() = columns.uuid.of(data.expenses[found.value()]).utf8IfHeld() == bytes ? i : kSharedHash;
    }
    // The bytes are compared even after a hash match, since a payment from outside the scope may
    // share the hash of an expense inside it.
    const auto expenseOf = [&](QByteArrayView bytes) -> std::optional<size_t> {
        const auto found = positions.constFind(qHash(bytes, seed));
        if (found == positions.cend() || found.value() == kSharedHash
            || columns.uuid.of(data.expenses[found.value()]).utf8IfHeld() != bytes)
            return std::nullopt;
        return found.value();
    };
    constexpr qint64 kNoPayment = -1; // the sums of amounts at least 0 never are
    std::vector<qint64> paidInScope(data.expenses.size(), kNoPayment);
    data.paidByExpense.reserve(qsizetype(data.expenses.size()));
    activePayments([&](const SqlValue& expense, const SqlValue& amount) {
        const qint64 cents = companyLoadCents(amount, amountColumn);
        const std::optional<QByteArrayView> bytes = expense.utf8IfHeld();
        const std::optional<size_t> position = bytes ? expenseOf(*bytes) : std::nullopt;
        // The reference picks where this payment is summed: the expense's own slot, or the map
        // entry of its uuid, with a null uuid going under the empty string.
        qint64& paid = position ? paidInScope[*position]
                                : data.paidByExpense[expense.isNull() ? QString() : expense.toText()];
        // The max turns the -1 mark into 0 before the first addition: payments of 500 and 300 take
        // a slot from -1 to 500 and then 800.
        paid = companyLoadAdd(std::max<qint64>(paid, 0), cents, amountColumn);
    });
    // Moves the slots into the map that paidOf() is given. Expenses without payments get no entry
    // from this loop. The slot is added, not assigned, because a payment whose uuid was not held
    // as bytes may already have put a sum under the same uuid.
    for (size_t i = 0; i < data.expenses.size(); ++i) {
        if (paidInScope[i] == kNoPayment)
            continue;
        qint64& paid = data.paidByExpense[data.expenses[i].uuid];
        paid = companyLoadAdd(paid, paidInScope[i], amountColumn);
    }
    // Must follow the loop above, or the payments summed in slots would be absent from data.paid.
    for (const CompanyOverviewExpense& expense : data.expenses) {
        data.total = companyLoadAdd(data.total, companyLoadCents(columns.amount, expense), amountColumn);
        data.paid = companyLoadAdd(data.paid, CompanyExpenseOverview::paidOf(data, expense), amountColumn);
    }
    // Every filtered sum is part of these, so none of the overview's figures can overflow.
    qint64 vehicleCharged = 0;
    qint64 vehiclePaid = 0;
    RowColumn vehicleCompany(QStringLiteral("company_id"));
    RowColumn vehicleAmount(amountColumn);
    RowColumn vehiclePaidPart(paidColumn);
    // Vehicle costs belong to a company, so the view of unassigned expenses gets none, and a cost
    // of another company is neither counted nor checked.
    for (const Row& row : vehicleRows) {
        if (!companyId || vehicleCompany.of(row).toInt() != *companyId)
            continue;
        vehicleCharged = companyLoadAdd(vehicleCharged, companyLoadCents(vehicleAmount, row), amountColumn);
        vehiclePaid = companyLoadAdd(vehiclePaid, companyLoadCents(vehiclePaidPart, row), paidColumn);
        data.vehicleExpenses.push_back(row);
    }
    // The results are dropped on purpose: these calls only throw if expenses and vehicle costs
    // together would not fit, while data.total and data.paid stay without the vehicle costs.
    companyLoadAdd(data.total, vehicleCharged, amountColumn);
    companyLoadAdd(data.paid, vehiclePaid, paidColumn);
    data.categoryRows = std::move(categoryRows);
    return data;
}

} // namespace pelorin
