/*
 * Stores company expenses and their payments and keeps the sum of active payments within the
 * expense amount. A write trims and checks its input first, then opens a transaction, checks it
 * against the stored rows, changes them and commits; an exception on the way leaves before the
 * commit. Payments are not deleted but marked with cancelled_at, and a payment with that mark no
 * longer counts against the balance. A payment edit also leaves an audit row holding the old and
 * the new values. The readers return rows as stored.
 */
#include "app/companies/company_ledger_store.h"

#include "app/companies/company_ledger_fields.h"
#include "app/companies/company_ledger_rules.h"
#include "app/core/errors.h"
#include "app/core/json_value.h"
#include "app/finance/finance_support.h"
#include "app/store/database.h"
#include "app/store/statement.h"
#include "app/store/transaction.h"

namespace pelorin {

namespace {

// SUM over no rows is NULL, so COALESCE turns an unpaid expense into 0. The text ends inside its
// WHERE clause, which lets updatePayment append one more condition.
const QString clActivePaidSql = QStringLiteral(
    "SELECT COALESCE(SUM(amount_cents), 0) AS paid_cents FROM company_expense_payments "
    "WHERE expense_uuid = ? AND cancelled_at IS NULL");

// An exact match without trimming: an empty text, "Monthly" or " monthly" is refused. An expense
// that does not repeat is stored as "none".
void clCheckRecurrence(const QString& recurrence)
{
    if (recurrence != QLatin1String("none") && recurrence != QLatin1String("monthly")
        && recurrence != QLatin1String("quarterly") && recurrence != QLatin1String("yearly"))
        throw FinanceSupport::namedArgumentError(QStringLiteral("recurrence"), recurrence);
}

void clCheckPaymentAmount(qint64 amountCents)
{
    if (amountCents <= 0)
        throw FinanceSupport::namedArgumentError(QStringLiteral("amountCents"), amountCents,
                                                 QStringLiteral("Payment amount must be positive."));
}

// The expense's amount, or a state error when it does not exist.
qint64 clExpenseAmount(Database& db, const QString& expenseUuid)
{
    const Rows rows = db.query(QStringLiteral("SELECT amount_cents FROM company_expenses WHERE uuid = ? LIMIT 1"),
                               {expenseUuid});
    if (rows.empty())
        throw StateError(QStringLiteral("Company expense not found."));
    return rows.front().value(QStringLiteral("amount_cents")).toInt();
}

// Turns a whole row into JSON text for the audit, so the snapshot has the columns of the SELECT
// that fetched it.
QString clJsonText(const Row& row)
{
    return QString::fromUtf8(JsonValue::fromRow(row).serialize());
}

} // namespace

// The id settles the order of expenses with the same date, the later one first.
Rows CompanyLedgerStore::allExpenses(Database& db)
{
    return db.query(QStringLiteral("SELECT * FROM company_expenses ORDER BY expense_date DESC, id DESC"));
}

// Steps through the rows and passes them on one by one instead of collecting them in a list. The
// callback runs while the statement is still open and gets the values as stored, in no set order.
// Cancelled payments are left out, as in the paid sum.
void CompanyLedgerStore::eachActivePayment(
    Database& db, const std::function<void(const SqlValue& expenseUuid, const SqlValue& amountCents)>& visit)
{
    Statement statement(
        db,
        QStringLiteral("SELECT expense_uuid, amount_cents FROM company_expense_payments WHERE cancelled_at IS NULL"));
    while (statement.step())
        visit(statement.column(0), statement.column(1));
}

// Returns the uuid generated here, which createCompanyExpense uses to assign the expense to a
// company.
QString CompanyLedgerStore::createExpense(Database& db, const CompanyExpenseFields& fields)
{
    const QString categoryCode = fields.categoryCode.trimmed();
    const QString title = fields.title.trimmed();
    if (categoryCode.isEmpty() || title.isEmpty())
        throw ArgumentError(QStringLiteral("Category and title are required."));
    if (fields.amountCents < 1)
        throw FinanceSupport::namedArgumentError(QStringLiteral("amountCents"), fields.amountCents,
                                                 QStringLiteral("Expense amount must be positive."));
    CompanyLedgerRules::validateCompanyFinancialDate(fields.expenseDate);
    clCheckRecurrence(fields.recurrence);
    CompanyLedgerRules::validateCompanyBoatUuid(db, fields.boatUuid);

    const QString uuid = FinanceSupport::newUuid();
    const QString now = FinanceSupport::nowUtcText();

    // The category is looked up in the same transaction as the INSERT, so the row is written
    // against the state that was checked. A new expense needs an active category, unlike an edited
    // one.
    Transaction transaction(db);
    if (db.query(QStringLiteral("SELECT 1 FROM company_expense_categories WHERE code = ? AND is_active = 1 LIMIT 1"),
                 {categoryCode})
            .empty())
        throw StateError(QStringLiteral("Unknown or inactive company expense category."));
    // The subcategory is stored as passed, without a check here, and next_due_date starts as NULL
    // for a repeating expense too. Both timestamps come from one reading of the clock, so they are
    // equal on a new row.
    db.execute(QStringLiteral("INSERT INTO company_expenses (uuid, category_code, subcategory_code, boat_uuid, title, "
                              "description, expense_date, amount_cents, recurrence, next_due_date, notes, created_at, "
                              "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, ?, ?)"),
               {uuid, categoryCode, fields.subcategoryCode, fields.boatUuid, title, fields.description.trimmed(),
                fields.expenseDate, fields.amountCents, fields.recurrence, fields.notes.trimmed(), now, now});
    transaction.commit();
    return uuid;
}

// Replaces the editable fields of an expense as a whole: a field left empty in the form is stored
// empty. The uuid, created_at and next_due_date are not touched.
void CompanyLedgerStore::updateExpense(Database& db, const QString& expenseUuid, const CompanyExpenseFields& fields)
{
    const QString uuid = expenseUuid.trimmed();
    const QString categoryCode = fields.categoryCode.trimmed();
    const QString title = fields.title.trimmed();
    if (uuid.isEmpty() || categoryCode.isEmpty() || title.isEmpty())
        throw ArgumentError(QStringLiteral("Expense UUID, category and title are required."));
    if (fields.amountCents < 1)
        throw FinanceSupport::namedArgumentError(QStringLiteral("amountCents"), fields.amountCents);
    CompanyLedgerRules::validateCompanyFinancialDate(fields.expenseDate);
    clCheckRecurrence(fields.recurrence);

    Transaction transaction(db);
    const Rows expenses = db.query(
        QStringLiteral("SELECT uuid, category_code, boat_uuid FROM company_expenses WHERE uuid = ? LIMIT 1"), {uuid});
    if (expenses.empty())
        throw StateError(QStringLiteral("Company expense not found."));
    // An expense keeps the boat it was filed for, also once that boat is gone.
    const SqlValue storedBoat = expenses.front().value(QStringLiteral("boat_uuid"));
    // The boat is checked when it differs from the stored one. With "b1" stored, "b1" passes
    // unchecked even if its row is gone, while "b2" must exist. Without a boat in the form the
    // check returns at once, so a boat can be removed.
    if (!fields.boatUuid || storedBoat.isNull() || storedBoat.toText() != *fields.boatUuid)
        CompanyLedgerRules::validateCompanyBoatUuid(db, fields.boatUuid);
    const Rows categories = db.query(
        QStringLiteral("SELECT code, is_active FROM company_expense_categories WHERE code = ? LIMIT 1"),
        {categoryCode});
    // An expense may keep a category that was deactivated after it was filed.
    const bool keepsCategory = expenses.front().value(QStringLiteral("category_code")).toText() == categoryCode;
    // A category that is missing from the table is refused even when the expense already has it.
    // An inactive one passes if it is unchanged.
    if (categories.empty() || (categories.front().value(QStringLiteral("is_active")).toInt() != 1 && !keepsCategory))
        throw StateError(QStringLiteral("Unknown or inactive company expense category."));
    // Lowering the amount may not leave the expense overpaid. With active payments of 3000 and
    // 2000, a new amount of 5000 passes and 4999 is refused.
    if (fields.amountCents < db.scalar(clActivePaidSql, {uuid}).toInt())
        throw StateError(QStringLiteral("Expense amount cannot be below active payments."));
    db.execute(QStringLiteral("UPDATE company_expenses SET category_code = ?, subcategory_code = ?, boat_uuid = ?, "
                              "title = ?, description = ?, expense_date = ?, amount_cents = ?, recurrence = ?, "
                              "notes = ?, updated_at = ? WHERE uuid = ?"),
               {categoryCode, fields.subcategoryCode, fields.boatUuid, title, fields.description.trimmed(),
                fields.expenseDate, fields.amountCents, fields.recurrence, fields.notes.trimmed(),
                FinanceSupport::nowUtcText(), uuid});
    transaction.commit();
}

// Records a payment against an existing expense and returns its new uuid. Part payments are
// allowed, as long as the active ones together stay within the expense amount. The payment method
// is trimmed but not checked, so it may be empty.
QString CompanyLedgerStore::addPayment(Database& db, const CompanyPaymentFields& payment)
{
    const QString expenseUuid = payment.expenseUuid.trimmed();
    if (expenseUuid.isEmpty())
        throw ArgumentError(QStringLiteral("Expense UUID is required."));
    clCheckPaymentAmount(payment.amountCents);
    CompanyLedgerRules::validateCompanyFinancialDate(payment.paymentDate);

    const QString uuid = FinanceSupport::newUuid();
    const QString now = FinanceSupport::nowUtcText();

    Transaction transaction(db);
    const qint64 expenseAmount = clExpenseAmount(db, expenseUuid);
    // For an expense of 10000 with 7500 paid, 2500 is left: a payment of 2500 passes, 2501 is
    // refused. Subtracting the paid sum, instead of adding the new amount to it, keeps a huge
    // input from overflowing. The sum is read in the same transaction as the INSERT that relies on
    // it.
    if (expenseAmount - db.scalar(clActivePaidSql, {expenseUuid}).toInt() < payment.amountCents)
        throw StateError(QStringLiteral("Payment exceeds remaining expense balance."));
    db.execute(QStringLiteral("INSERT INTO company_expense_payments (uuid, expense_uuid, payment_date, amount_cents, "
                              "payment_method, notes, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {uuid, expenseUuid, payment.paymentDate, payment.amountCents, payment.paymentMethod.trimmed(),
                payment.notes.trimmed(), now, now});
    transaction.commit();
    return uuid;
}

// Corrects an active payment and records the correction. The UPDATE and its audit row share one
// transaction, so a payment is not changed without its trace.
void CompanyLedgerStore::updatePayment(Database& db, const CompanyPaymentEdit& edit)
{
    const QString uuid = edit.paymentUuid.trimmed();
    if (uuid.isEmpty())
        throw ArgumentError(QStringLiteral("Payment UUID is required."));
    const QString reason = edit.reason.trimmed();
    if (reason.isEmpty())
        throw ArgumentError(QStringLiteral("Edit reason is required."));
    clCheckPaymentAmount(edit.amountCents);
    CompanyLedgerRules::validateCompanyFinancialDate(edit.paymentDate);
    const QString now = FinanceSupport::nowUtcText();

    Transaction transaction(db);
    // Used before and after the UPDATE, so both audit snapshots have the same columns.
    const QString selectPayment = QStringLiteral("SELECT * FROM company_expense_payments WHERE uuid = ? LIMIT 1");
    const Rows stored = db.query(selectPayment, {uuid});
    if (stored.empty())
        throw StateError(QStringLiteral("Company expense payment not found."));
    // Refers to the row fetched ahead of the UPDATE, so it still holds the old values when the
    // audit row is written.
    const Row& before = stored.front();
    if (!before.value(QStringLiteral("cancelled_at")).isNull())
        throw StateError(QStringLiteral("Cancelled payments cannot be edited."));
    const QString expenseUuid = before.value(QStringLiteral("expense_uuid")).toText();
    const qint64 expenseAmount = clExpenseAmount(db, expenseUuid);
    // The payment's own old amount is left out, since the edit replaces it. For an expense of
    // 10000 with this payment at 4000 and others of 5000, the new amount may go up to 5000;
    // counting the old 4000 as well would allow just 1000.
    const qint64 otherPaid = db.scalar(clActivePaidSql + QStringLiteral(" AND uuid != ?"), {expenseUuid, uuid}).toInt();
    if (expenseAmount - otherPaid < edit.amountCents)
        throw StateError(QStringLiteral("Payment exceeds remaining expense balance."));

    // Trimmed before the comparison, as this is the form that gets stored. Blanks added at the end
    // of the notes are therefore no change.
    const SqlValue method = edit.paymentMethod.trimmed();
    const SqlValue notes = edit.notes.trimmed();
    // Missing notes or method read as empty: an untouched form is no change.
    const auto storedText = [&before](const char* column) {
        const SqlValue value = before.value(QLatin1String(column));
        return value.isNull() ? SqlValue(QString()) : value;
    };
    // Refusing an edit without changes keeps updated_at as it was and the audit free of rows whose
    // two snapshots say the same.
    if (before.value(QStringLiteral("payment_date")) == SqlValue(edit.paymentDate)
        && before.value(QStringLiteral("amount_cents")) == SqlValue(edit.amountCents)
        && storedText("payment_method") == method && storedText("notes") == notes)
        throw StateError(QStringLiteral("No payment changes to save."));

    // The condition on cancelled_at repeats the check above inside the statement itself. If it
    // matches no row, the count is 0 and the exception below comes before the commit.
    const int changed = db.execute(
        QStringLiteral("UPDATE company_expense_payments SET payment_date = ?, amount_cents = ?, "
                       "payment_method = ?, notes = ?, updated_at = ? WHERE uuid = ? AND cancelled_at IS NULL"),
        {edit.paymentDate, edit.amountCents, method, notes, now, uuid});
    if (changed != 1)
        throw StateError(QStringLiteral("Payment update could not be completed."));
    // Read back rather than put together from the edit, so the audit shows what the database
    // holds, including the new updated_at.
    const Rows after = db.query(selectPayment, {uuid});
    if (after.size() != 1)
        throw StateError(QStringLiteral("Updated payment could not be verified."));

    // The actor is stored as NULL. The time is the one written to updated_at, which ties the audit
    // row to its edit.
    db.execute(QStringLiteral("INSERT INTO company_expense_payment_audit (uuid, payment_uuid, old_values_json, "
                              "new_values_json, reason, changed_at, actor_uid) VALUES (?, ?, ?, ?, ?, ?, NULL)"),
               {FinanceSupport::newUuid(), uuid, clJsonText(before), clJsonText(after.front()), reason, now});
    transaction.commit();
}

// Marks the payment as cancelled and keeps the row with its amount. This frees the balance: with
// 6000 and 4000 paid on an expense of 10000, cancelling the 4000 lets 4000 be paid again. The
// reason is stored on the payment, and no audit row is written.
void CompanyLedgerStore::cancelPayment(Database& db, const QString& paymentUuid, const QString& reason)
{
    const QString uuid = paymentUuid.trimmed();
    if (uuid.isEmpty())
        throw ArgumentError(QStringLiteral("Payment UUID is required."));
    const QString trimmedReason = reason.trimmed();
    if (trimmedReason.isEmpty())
        throw ArgumentError(QStringLiteral("Cancellation reason is required."));
    const QString now = FinanceSupport::nowUtcText();

    Transaction transaction(db);
    const Rows stored = db.query(
        QStringLiteral("SELECT uuid, cancelled_at FROM company_expense_payments WHERE uuid = ? LIMIT 1"), {uuid});
    if (stored.empty())
        throw StateError(QStringLiteral("Company expense payment not found."));
    // A second cancellation is refused, so the first time and reason are not overwritten.
    if (!stored.front().value(QStringLiteral("cancelled_at")).isNull())
        throw StateError(QStringLiteral("Company expense payment already cancelled."));
    const int changed = db.execute(
        QStringLiteral("UPDATE company_expense_payments SET cancelled_at = ?, cancellation_reason = ?, "
                       "updated_at = ? WHERE uuid = ? AND cancelled_at IS NULL"),
        {now, trimmedReason, now, uuid});
    if (changed != 1)
        throw StateError(QStringLiteral("Payment cancellation could not be completed."));
    transaction.commit();
}

// Finds the expenses of a boat whose date contains the given mark; "2024" finds "2024-05-01". The
// second half of the union adds rows whose boat_uuid is neither text nor NULL, whichever boat was
// asked for, so a caller can get rows that do not equal boatUuid. The date condition applies to
// both halves.
Rows CompanyLedgerStore::expensesOfBoatYear(Database& db, const QString& boatUuid, const QString& yearMark)
{
    return db.query(
        QStringLiteral("SELECT * FROM company_expenses WHERE rowid IN (SELECT rowid FROM company_expenses WHERE "
                       "boat_uuid = ?1 UNION ALL SELECT rowid FROM company_expenses WHERE typeof(boat_uuid) NOT IN "
                       "('text', 'null')) AND instr(expense_date, ?2) > 0 ORDER BY expense_date DESC, id DESC"),
        {SqlValue(boatUuid), yearMark});
}

// A missing expense is an empty result here, while the writes above throw. The uuid is matched as
// given, without the trimming that the writes do.
std::optional<Row> CompanyLedgerStore::expense(Database& db, const QString& expenseUuid)
{
    const Rows rows = db.query(QStringLiteral("SELECT * FROM company_expenses WHERE uuid = ? LIMIT 1"), {expenseUuid});
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

// Cancelled payments are included, so adding up these rows can give more than the paid sum that
// the balance checks use.
Rows CompanyLedgerStore::payments(Database& db, const QString& expenseUuid)
{
    return db.query(QStringLiteral("SELECT * FROM company_expense_payments WHERE expense_uuid = ? "
                                   "ORDER BY payment_date DESC, id DESC"),
                    {expenseUuid});
}

// The edits of one payment, newest first, with the id settling equal times. The rows come from
// updatePayment; a cancellation has to be read from the payment itself.
Rows CompanyLedgerStore::paymentAudit(Database& db, const QString& paymentUuid)
{
    return db.query(QStringLiteral("SELECT id, payment_uuid, old_values_json, new_values_json, reason, changed_at "
                                   "FROM company_expense_payment_audit WHERE payment_uuid = ? "
                                   "ORDER BY changed_at DESC, id DESC"),
                    {paymentUuid});
}

} // namespace pelorin
