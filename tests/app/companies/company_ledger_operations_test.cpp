/*
 * Checks the ledger's rules for company expenses and their payments without a screen: which input
 * is refused, in what order and with what message, what is stored, and how active payments limit
 * amounts. The fixture's helpers run a record operation to its end, and those ending in Error
 * return the failure as text, where an empty text means success. Tests often change one field of a
 * valid expense, or compare table snapshots taken before and after, to show that a refusal wrote
 * nothing.
 */
#include "app/companies/company_ledger_fields.h"
#include "app/companies/company_ledger_records.h"
#include "app/companies/company_ledger_rules.h"
#include "app/core/json_value.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "tests/app/finance/finance_test.h"
#include "tests/support/task_result.h"

#include <QDateTime>

using namespace pelorin;
using namespace std::chrono_literals;

namespace {

class CompanyLedgerTest : public test::FinanceTest {
protected:
    // A complete and valid expense under a category that is active at the start. A test spoils or
    // changes single fields, so that a refusal can be traced to that change.
    static CompanyExpenseFields expense(qint64 amountCents, const QString& category = "taxes")
    {
        CompanyExpenseFields fields;
        fields.amountCents = amountCents;
        fields.categoryCode = category;
        fields.title = "Annual fee";
        fields.expenseDate = "2024-03-01";
        fields.recurrence = "none";
        return fields;
    }

    QString createExpense(qint64 amountCents)
    {
        return test::taskResult(CompanyLedgerRecords::createCompanyExpense(service(), expense(amountCents)));
    }

    // Lets a refusal pass on as an error, so it suits steps that are expected to succeed;
    // payError() wraps it for the others.
    QString pay(const QString& expenseUuid, qint64 amountCents)
    {
        return test::taskResult(CompanyLedgerRecords::addCompanyExpensePayment(
            service(), CompanyPaymentFields{amountCents, expenseUuid, "", "2024-03-05", "bank"}));
    }

    // This is no dry run. When the payment is accepted, the returned text is empty and the payment
    // stays in the table, where it counts in later checks.
    QString payError(const QString& expenseUuid, qint64 amountCents)
    {
        return test::errorOf([&] { pay(expenseUuid, amountCents); });
    }

    // Callers fill the edit by position: amount, notes, date, method, payment uuid, reason.
    // Several neighbours are texts, so a swap would still compile.
    QString editError(const CompanyPaymentEdit& edit)
    {
        return test::errorOf(
            [&] { test::taskResult(CompanyLedgerRecords::updateCompanyExpensePayment(service(), edit)); });
    }

    // The default reason is valid, so checks of the uuid are not hidden by a missing reason; a
    // blank one is passed where the reason itself is tested.
    QString cancelError(const QString& paymentUuid, const QString& reason = "duplicate")
    {
        return test::errorOf([&] {
            test::taskResult(CompanyLedgerRecords::cancelCompanyExpensePayment(service(), paymentUuid, reason));
        });
    }

    QString updateExpenseError(const QString& uuid, const CompanyExpenseFields& fields)
    {
        return test::errorOf(
            [&] { test::taskResult(CompanyLedgerRecords::updateCompanyExpense(service(), uuid, fields)); });
    }
};

} // namespace

TEST(CompanyFinancialDate, OnlyRealCalendarDaysInTheExactForm)
{
    // February decides most cases: 2000 and 0000 divide by 400 and are leap years, while 1900
    // divides by 100 only and is not. The rest test the form, where a missing zero, a surrounding
    // blank, a time part or full-width digits are refused.
    const struct {
        const char* date;
        bool valid;
    } cases[] = {
        {"2024-02-29", true},
        {"2023-02-28", true},
        {"2000-02-29", true},
        {"0000-02-29", true},
        {"2024-02-30", false},
        {"2023-02-29", false},
        {"1900-02-29", false},
        {"2024-2-9", false},
        {"2024-04-31", false},
        {"2024-13-01", false},
        {"2024-00-10", false},
        {"2024-01-00", false},
        {" 2024-02-01", false},
        {"2024-02-01 ", false},
        {"2024/02/01", false},
        {"2024-02-01T10:00", false},
        {"", false},
        {"２０２４-02-01", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        const QString error = test::errorOf(
            [&] { CompanyLedgerRules::validateCompanyFinancialDate(QString::fromUtf8(c.date)); });
        // The message quotes the text exactly as given, blanks included, so nothing may be trimmed
        // before it is reported.
        EXPECT_EQ(
            error,
            c.valid
                ? QString()
                : QStringLiteral("Invalid argument (date): Invalid ISO date: \"%1\"").arg(QString::fromUtf8(c.date)));
    }
}

TEST_F(CompanyLedgerTest, CreateChecksInOrderAndWritesNothingOnFailure)
{
    // boat-1 has to exist, so that " boat-1" is refused for its blank and not because the boat is
    // unknown; the two have different messages.
    addBoat("boat-1");
    // Starts each case from a fresh valid expense, so faults do not add up from one case to the
    // next.
    auto with = [](std::function<void(CompanyExpenseFields&)> change) {
        CompanyExpenseFields fields = expense(1000);
        change(fields);
        return fields;
    };
    // Several cases hold more than one fault, and the expected message tells which check comes
    // first. Together they fix the order: title, amount, date, recurrence, boat. With amount 0 and
    // date "x", for example, the amount is reported.
    const struct {
        const char* name;
        CompanyExpenseFields fields;
        const char* error;
    } cases[] = {
        {"blank title before everything", with([](auto& f) {
             f.title = "  ";
             f.amountCents = 0;
             f.expenseDate = "x";
         }),
         "Category and title are required."},
        {"blank category", with([](auto& f) { f.categoryCode = " "; }), "Category and title are required."},
        {"amount before date", with([](auto& f) {
             f.amountCents = 0;
             f.expenseDate = "x";
         }),
         "Invalid argument (amountCents): Expense amount must be positive.: 0"},
        {"impossible date", with([](auto& f) {
             f.expenseDate = "2024-02-30";
             f.recurrence = "weekly";
         }),
         "Invalid argument (date): Invalid ISO date: \"2024-02-30\""},
        {"short date", with([](auto& f) { f.expenseDate = "2024-2-9"; }),
         "Invalid argument (date): Invalid ISO date: \"2024-2-9\""},
        {"recurrence before boat", with([](auto& f) {
             f.recurrence = "weekly";
             f.boatUuid = "";
         }),
         "Invalid argument (recurrence): \"weekly\""},
        {"empty boat uuid", with([](auto& f) { f.boatUuid = ""; }), "Invalid argument (boatUuid): \"\""},
        {"boat uuid with blanks", with([](auto& f) { f.boatUuid = " boat-1"; }),
         "Invalid argument (boatUuid): \" boat-1\""},
        {"unknown boat", with([](auto& f) { f.boatUuid = "boat-2"; }), "Bad state: Selected boat does not exist."},
        {"unknown category", with([](auto& f) { f.categoryCode = "yachts"; }),
         "Bad state: Unknown or inactive company expense category."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            test::errorOf([&] { test::taskResult(CompanyLedgerRecords::createCompanyExpense(service(), c.fields)); }),
            QString::fromUtf8(c.error));
    }
    // One look after the loop is enough: had a refused case written a row, the table would not be
    // empty.
    EXPECT_TRUE(snapshot("company_expenses").empty());
}

TEST_F(CompanyLedgerTest, CreateStoresTrimmedFieldsWithoutDueDate)
{
    addBoat("boat-1");
    CompanyExpenseFields fields = expense(2500, " taxes ");
    fields.title = " Road tax ";
    fields.description = " yearly ";
    fields.notes = " paid early ";
    fields.boatUuid = "boat-1";
    // Unlike the category, title, description and notes, the subcategory is stored with its
    // blanks, as the check on the row shows.
    fields.subcategoryCode = " sub ";
    fields.recurrence = "yearly";
    const QString uuid = test::taskResult(CompanyLedgerRecords::createCompanyExpense(service(), fields));

    const Rows rows = snapshot("company_expenses");
    ASSERT_EQ(rows.size(), 1u);
    const Row& row = rows.front();
    // Stamps are text in UTC with milliseconds. A new row carries the same moment in created_at
    // and updated_at.
    const QString now = time().now().toUTC().toString(Qt::ISODateWithMs);
    EXPECT_EQ(row["uuid"].toText(), uuid);
    EXPECT_EQ(row["category_code"], SqlValue("taxes"));
    EXPECT_EQ(row["subcategory_code"], SqlValue(" sub "));
    EXPECT_EQ(row["boat_uuid"], SqlValue("boat-1"));
    EXPECT_EQ(row["title"], SqlValue("Road tax"));
    EXPECT_EQ(row["description"], SqlValue("yearly"));
    EXPECT_EQ(row["notes"], SqlValue("paid early"));
    EXPECT_EQ(row["amount_cents"], SqlValue(2500));
    EXPECT_EQ(row["recurrence"], SqlValue("yearly"));
    // Even a yearly expense gets no next due date when it is created.
    EXPECT_TRUE(row["next_due_date"].isNull());
    EXPECT_EQ(row["created_at"], SqlValue(now));
    EXPECT_EQ(row["updated_at"], SqlValue(now));

    // No boat is null, not empty text.
    const QString general = createExpense(100);
    EXPECT_TRUE(db().scalar("SELECT boat_uuid IS NULL FROM company_expenses WHERE uuid = ?", {general}).toInt());
}

TEST_F(CompanyLedgerTest, PaymentsNeverExceedTheExpense)
{
    const QString expenseUuid = createExpense(10000);
    const QString first = pay(expenseUuid, 6000);

    // The whole table is kept for comparison, so a refused payment that still changed a row or
    // added one would be noticed.
    const Rows before = snapshot("company_expense_payments");
    // 6000 of 10000 is paid and 4000 remains, so 4001 is one cent too many.
    EXPECT_EQ(payError(expenseUuid, 4001), "Bad state: Payment exceeds remaining expense balance.");
    EXPECT_EQ(snapshot("company_expense_payments"), before);

    EXPECT_EQ(payError(expenseUuid, 0), "Invalid argument (amountCents): Payment amount must be positive.: 0");
    // A uuid made of blanks counts as missing and has its own message, apart from a uuid that is
    // simply not found.
    EXPECT_EQ(payError(" ", 10), "Expense UUID is required.");
    EXPECT_EQ(payError("nope", 10), "Bad state: Company expense not found.");
    EXPECT_EQ(test::errorOf([&] {
                  test::taskResult(CompanyLedgerRecords::addCompanyExpensePayment(
                      service(), CompanyPaymentFields{10, expenseUuid, "", "2024-02-30", "bank"}));
              }),
              "Invalid argument (date): Invalid ISO date: \"2024-02-30\"");
    EXPECT_EQ(snapshot("company_expense_payments"), before);

    // Exactly settling the remainder is accepted; the uuid is trimmed before it is stored.
    const QString second = pay(" " + expenseUuid + " ", 4000);
    EXPECT_EQ(db().scalar("SELECT expense_uuid FROM company_expense_payments WHERE uuid = ?", {second}),
              SqlValue(expenseUuid));
    EXPECT_EQ(payError(expenseUuid, 1), "Bad state: Payment exceeds remaining expense balance.");

    // Editing the first payment up to the whole amount would exceed it with the second.
    EXPECT_EQ(editError({10000, "", "2024-03-05", "bank", first, "typo"}),
              "Bad state: Payment exceeds remaining expense balance.");
    // Blank notes and " bank " are cleaned before they are compared, so they equal what is stored.
    // With the same amount and date nothing has changed, and the edit is refused.
    EXPECT_EQ(editError({6000, " ", "2024-03-05", " bank ", first, "typo"}), "Bad state: No payment changes to save.");

    // The expense cannot drop below its active payments until one is cancelled.
    CompanyExpenseFields lower = expense(9999);
    EXPECT_EQ(updateExpenseError(expenseUuid, lower), "Bad state: Expense amount cannot be below active payments.");
    EXPECT_EQ(cancelError(second), QString());
    // With the 4000 cancelled, 6000 is still active. An amount equal to that sum is allowed, and
    // 5999 is not.
    EXPECT_EQ(updateExpenseError(expenseUuid, expense(6000)), QString());
    EXPECT_EQ(updateExpenseError(expenseUuid, expense(5999)),
              "Bad state: Expense amount cannot be below active payments.");
}

TEST_F(CompanyLedgerTest, EditLeavesOneAuditRowWithTheWholeRowBeforeAndAfter)
{
    const QString expenseUuid = createExpense(10000);
    const QString payment = pay(expenseUuid, 6000);
    const Row before = snapshot("company_expense_payments").front();
    // Moves the clock between payment and edit; otherwise the old and new stamps would be equal
    // and a missing update of updated_at would go unseen.
    time().advance(90s);

    test::taskResult(CompanyLedgerRecords::updateCompanyExpensePayment(
        service(), {7000, " corrected ", "2024-03-06", " card ", payment, " wrong amount "}));

    const Row after = snapshot("company_expense_payments").front();
    EXPECT_EQ(after["amount_cents"], SqlValue(7000));
    EXPECT_EQ(after["payment_method"], SqlValue("card"));
    EXPECT_EQ(after["notes"], SqlValue("corrected"));
    EXPECT_EQ(after["created_at"], before["created_at"]);
    const QString now = time().now().toUTC().toString(Qt::ISODateWithMs);
    EXPECT_EQ(after["updated_at"], SqlValue(now));

    const Rows audit = snapshot("company_expense_payment_audit");
    ASSERT_EQ(audit.size(), 1u);
    const Row& entry = audit.front();
    EXPECT_EQ(entry["payment_uuid"], SqlValue(payment));
    EXPECT_EQ(entry["reason"], SqlValue("wrong amount"));
    EXPECT_EQ(entry["changed_at"], SqlValue(now));
    // The audit row names no user: the column stays null.
    EXPECT_TRUE(entry["actor_uid"].isNull());

    // The stored keys are compared with the table's own column list, order included. A column
    // added to the table later must therefore appear in the audit too, without a change to this
    // test.
    const QStringList columns = db().tableColumns("company_expense_payments");
    const JsonValue oldValues = JsonValue::parse(entry["old_values_json"].toText().toUtf8());
    const JsonValue newValues = JsonValue::parse(entry["new_values_json"].toText().toUtf8());
    EXPECT_EQ(oldValues.keys(), columns);
    EXPECT_EQ(newValues.keys(), columns);
    // The parsed texts must equal the snapshots value for value, so the audit holds the complete
    // row on both sides and not just the fields that were edited.
    EXPECT_EQ(oldValues.toRow(), before);
    EXPECT_EQ(newValues.toRow(), after);
    EXPECT_EQ(oldValues.value("uuid"), newValues.value("uuid"));
    EXPECT_EQ(oldValues.value("expense_uuid"), newValues.value("expense_uuid"));
    // Amounts stay integers and a null stays null in the stored text.
    EXPECT_TRUE(entry["old_values_json"].toText().contains("\"amount_cents\":6000,"));
    EXPECT_TRUE(entry["old_values_json"].toText().contains("\"cancelled_at\":null"));

    // The ledger asks for no backup; the company screens decide.
    test::taskResult(CompanyLedgerRecords::cancelCompanyExpensePayment(service(), payment, "void"));
    EXPECT_EQ(backupsAfterDebounce(), 0);
}

TEST_F(CompanyLedgerTest, EditAndCancelChecks)
{
    const QString expenseUuid = createExpense(10000);
    const QString payment = pay(expenseUuid, 6000);
    // Each entry mends the fault that the one before reports and leaves the later ones in place.
    // This fixes the order: uuid, reason, amount, date, and last whether the payment exists.
    const struct {
        const char* name;
        CompanyPaymentEdit edit;
        const char* error;
    } edits[] = {
        {"no uuid", {0, "", "x", "", " ", ""}, "Payment UUID is required."},
        {"no reason", {0, "", "x", "", payment, "  "}, "Edit reason is required."},
        {"amount",
         {0, "", "x", "", payment, "r"},
         "Invalid argument (amountCents): Payment amount must be positive.: 0"},
        {"date", {10, "", "2024-2-9", "", payment, "r"}, "Invalid argument (date): Invalid ISO date: \"2024-2-9\""},
        {"unknown", {10, "", "2024-02-09", "", "nope", "r"}, "Bad state: Company expense payment not found."},
    };
    for (const auto& c : edits) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(editError(c.edit), QString::fromUtf8(c.error));
    }
    EXPECT_EQ(cancelError(" "), "Payment UUID is required.");
    EXPECT_EQ(cancelError(payment, " "), "Cancellation reason is required.");
    EXPECT_EQ(cancelError("nope"), "Bad state: Company expense payment not found.");

    // The reason is given with blanks around it and must be stored without them.
    EXPECT_EQ(cancelError(payment, " duplicate "), QString());
    const Row cancelled = snapshot("company_expense_payments").front();
    EXPECT_EQ(cancelled["cancelled_at"], SqlValue(time().now().toUTC().toString(Qt::ISODateWithMs)));
    EXPECT_EQ(cancelled["cancellation_reason"], SqlValue("duplicate"));
    // An edit leaves an audit row, but a cancellation does not: its time and reason stand on the
    // payment itself.
    EXPECT_TRUE(snapshot("company_expense_payment_audit").empty());

    EXPECT_EQ(cancelError(payment), "Bad state: Company expense payment already cancelled.");
    EXPECT_EQ(editError({5000, "", "2024-03-05", "bank", payment, "r"}),
              "Bad state: Cancelled payments cannot be edited.");
    // A cancelled payment no longer counts: the whole amount can be paid again.
    EXPECT_EQ(payError(expenseUuid, 10000), QString());
}

TEST_F(CompanyLedgerTest, UpdateExpenseKeepsADeactivatedCategoryButOffersNoOther)
{
    const QString expenseUuid = createExpense(1000);
    // taxes is the expense's own category and registry is another one. Switching both off
    // separates keeping a category from choosing it anew.
    db().execute("UPDATE company_expense_categories SET is_active = 0 WHERE code IN ('taxes', 'registry')");

    EXPECT_EQ(
        test::errorOf([&] { test::taskResult(CompanyLedgerRecords::createCompanyExpense(service(), expense(1000))); }),
        "Bad state: Unknown or inactive company expense category.");
    // An expense may stay in its deactivated category while other fields change, though a new
    // expense in that category was refused just above.
    CompanyExpenseFields kept = expense(1200);
    kept.title = "Renamed";
    EXPECT_EQ(updateExpenseError(expenseUuid, kept), QString());
    EXPECT_EQ(updateExpenseError(expenseUuid, expense(1200, "registry")),
              "Bad state: Unknown or inactive company expense category.");
    // Updating has its own wording for a zero amount and for missing fields, so the messages
    // expected on creation do not apply here.
    EXPECT_EQ(updateExpenseError(expenseUuid, expense(0)), "Invalid argument (amountCents): 0");
    EXPECT_EQ(updateExpenseError(" ", expense(1200)), "Expense UUID, category and title are required.");
    EXPECT_EQ(updateExpenseError("nope", expense(1200)), "Bad state: Company expense not found.");

    // The later refusals must have left the row alone. Their fields carried the title "Annual
    // fee", so "Renamed" shows that none of them was written, not even in part.
    const Row row = snapshot("company_expenses").front();
    EXPECT_EQ(row["title"], SqlValue("Renamed"));
    EXPECT_EQ(row["amount_cents"], SqlValue(1200));
    EXPECT_EQ(row["category_code"], SqlValue("taxes"));
}
