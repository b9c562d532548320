/*
 * Reads what the expense detail view shows: the expense with its payments and paid sum, and the
 * change history of one payment. The work is done by read() and readHistory() on a given database;
 * load() and paymentHistory() wrap them in a read of the account database and await the result.
 * Bad data is not skipped but thrown, so a caller gets a complete result or an error.
 */
#include "app/companies/company_expense_detail_records.h"

#include "app/companies/company_ledger_store.h"
#include "app/companies/company_money.h"
#include "app/companies/company_payment_rules.h"
#include "app/core/errors.h"
#include "app/core/json_value.h"
#include "app/core/money.h"
#include "app/core/texts.h"
#include "app/store/account_database.h"
#include "app/store/database.h"

namespace pelorin {

namespace {

struct DetailComparedField {
    const char* key;
    const char* greek;
    const char* english;
};

// The snapshot fields whose changes are reported, in the order they appear within an entry. A
// difference in any other key of the snapshots goes unmentioned.
const DetailComparedField kDetailComparedFields[] = {
    {"amount_cents", "Ποσό", "Amount"},
    {"payment_date", "Ημερομηνία", "Date"},
    {"payment_method", "Τρόπος πληρωμής", "Method"},
    {"notes", "Σημειώσεις", "Notes"},
};

QString detailText(const Row& row, const char* column)
{
    const SqlValue value = row.value(QLatin1String(column));
    return value.isNull() ? QString() : value.toText();
}

// Valid JSON of another kind, such as an array, is refused too. The error leaves readHistory()
// uncaught, so one such row makes the whole history fail.
JsonValue detailSnapshot(const QString& text)
{
    JsonValue snapshot = JsonValue::parse(text.toUtf8());
    if (!snapshot.isObject())
        throw FormatError(QStringLiteral("Payment audit snapshot is not an object."));
    return snapshot;
}

// The order of the tests matters: null is handled before the type checks, and the payment method
// before the general string case, which would show its stored code instead of a label. An amount
// that is not an integer falls through and appears as it stands in the snapshot.
QString detailSnapshotValue(const QString& key, const JsonValue& value, const QString& language)
{
    if (value.isNull())
        return QStringLiteral("—");
    if (key == QLatin1String("amount_cents") && value.isInteger())
        return Money::fromCents(value.toInt()).text();
    if (key == QLatin1String("payment_method") && value.isString())
        return CompanyPaymentRules::methodLabel(value.toString(), language);
    if (value.isString())
        return value.toString();
    return QString::fromUtf8(value.serialize());
}

} // namespace

qint64 CompanyExpenseDetail::balance() const
{
    qint64 balance = 0;
    // Without this check an overflow would leave a wrapped, plausible-looking balance; the
    // smallest 64-bit value stands in for it.
    if (__builtin_sub_overflow(expense.amountCents, paid, &balance))
        return std::numeric_limits<qint64>::min();
    return balance;
}

CompanyExpenseDetail CompanyExpenseDetailRecords::read(Database& db, const QString& expenseUuid)
{
    const std::optional<Row> expense = CompanyLedgerStore::expense(db, expenseUuid);
    if (!expense)
        throw StateError(QStringLiteral("Expense not found"));
    CompanyExpenseDetail detail;
    detail.expense = CompanyExpenseRecord::fromRow(*expense);
    detail.payments = CompanyExpensePayment::fromRows(CompanyLedgerStore::payments(db, expenseUuid));
    for (const CompanyExpensePayment& payment : detail.payments) {
        // Cancelled payments stay in the list but do not count as paid. With payments of 5000,
        // 3000 cancelled and 2000, paid is 7000, and a charge of 10000 leaves a balance of 3000.
        if (payment.cancelled())
            continue;
        // A sum beyond 64 bits is treated as invalid data and thrown, unlike balance(), which
        // settles for a limit value.
        if (__builtin_add_overflow(detail.paid, payment.amountCents, &detail.paid))
            throw FormatError(QStringLiteral("Invalid amount: amount_cents"));
    }
    return detail;
}

QList<CompanyPaymentAuditEntry> CompanyExpenseDetailRecords::readHistory(Database& db, const QString& paymentUuid,
                                                                         const QString& language)
{
    QList<CompanyPaymentAuditEntry> entries;
    const Rows rows = CompanyLedgerStore::paymentAudit(db, paymentUuid);
    for (const Row& row : rows) {
        const JsonValue before = detailSnapshot(detailText(row, "old_values_json"));
        const JsonValue after = detailSnapshot(detailText(row, "new_values_json"));
        CompanyPaymentAuditEntry entry{detailText(row, "changed_at"), detailText(row, "reason"), {}};
        for (const DetailComparedField& field : kDetailComparedFields) {
            const QString key = QLatin1String(field.key);
            const JsonValue old = before.value(key);
            const JsonValue now = after.value(key);
            // Unchanged fields are left out. If none of the four differ, the entry is still added
            // with an empty change list, so its time and reason remain visible.
            if (old == now)
                continue;
            entry.changes.append({pickText(language, field.greek, field.english),
                                  detailSnapshotValue(key, old, language), detailSnapshotValue(key, now, language)});
        }
        entries.append(std::move(entry));
    }
    return entries;
}

QCoro::Task<CompanyExpenseDetail> CompanyExpenseDetailRecords::load(AccountDatabase& records, QString expenseUuid)
{
    // The lambda captures its own copy of the uuid, so it does not depend on this coroutine's
    // parameters when it runs. The account database is held by reference, and the caller has to
    // keep it alive until the task ends.
    QCoro::Task<CompanyExpenseDetail> reading = records.read(
        [expenseUuid](Database& db) { return read(db, expenseUuid); });
    co_return co_await std::move(reading);
}

QCoro::Task<QList<CompanyPaymentAuditEntry>>
CompanyExpenseDetailRecords::paymentHistory(AccountDatabase& records, QString paymentUuid, QString language)
{
    QCoro::Task<QList<CompanyPaymentAuditEntry>> reading = records.read(
        [paymentUuid, language](Database& db) { return readHistory(db, paymentUuid, language); });
    co_return co_await std::move(reading);
}

} // namespace pelorin
