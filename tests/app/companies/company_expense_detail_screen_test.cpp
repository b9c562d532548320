/*
 * Checks the detail page of a company expense: the figures it derives from the charge and the
 * active payments, and the adding, correcting and cancelling of payments. Tests change rows
 * directly in the database, either before opening the page or behind an open form, and then act
 * through widgets found by object name. After an action that makes the page reload, waitFor has to
 * run before the figures are read. The page's result, delivered when it closes, tells whether
 * anything was changed.
 */
#include "app/companies/company_expense_detail_screen.h"
#include "app/companies/company_expense_payment_form.h"
#include "app/core/language_controller.h"
#include "app/finance/boat_finances_pieces.h"
#include "app/store/database.h"
#include "app/ui/app_theme.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/transient_bar.h"
#include "tests/app/finance/finance_test.h"
#include "tests/app/ui/ui_test_support.h"
#include "tests/support/debug_capture.h"
#include "tests/support/screen_test.h"
#include "tests/support/widget_lookup.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace pelorin;

namespace {

// The detail of one company expense over the account's in-memory database: 1000,00 € charged,
// 300,00 € paid by bank transfer and 200,00 € paid and cancelled. Fake today is 5 March 2025.
class CompanyExpenseDetailTest : public test::ScreenTest<test::FinanceTest> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        time().setNow(QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
        RootNavigator::instance().setRoot(new QWidget);
        RootNavigator::instance().show();
        // The rows are written straight to the tables, without the forms and their checks. The
        // uuid e1 ties the payments to this expense.
        test::addRow(db(), QStringLiteral("company_expenses"),
                     Row{{"uuid", "e1"},
                         {"category_code", "taxes"},
                         {"title", "Annual fee"},
                         {"expense_date", "2025-01-10"},
                         {"amount_cents", 100000},
                         {"recurrence", "none"},
                         {"description", "Chamber"},
                         {"notes", "Pay by June"}});
        // Only p1 counts, so the tests start from a balance of 1000,00 − 300,00 = 700,00 €.
        addPayment("p1", 30000, "2025-02-01", "bank");
        addPayment("p2", 20000, "2025-02-02", "cash", "duplicate");
    }

    // Without a reason the payment is active; with one, both the cancellation time and the reason
    // are set. No balance check applies here, so a test can also use this to overpay behind an
    // open form.
    void addPayment(const char* uuid, qint64 cents, const char* date, const char* method,
                    const char* cancelledFor = nullptr)
    {
        test::addRow(db(), QStringLiteral("company_expense_payments"),
                     Row{{"uuid", uuid},
                         {"expense_uuid", "e1"},
                         {"payment_date", date},
                         {"amount_cents", cents},
                         {"payment_method", method},
                         {"notes", SqlValue()},
                         {"cancelled_at", cancelledFor ? SqlValue("2025-02-03T10:00:00Z") : SqlValue()},
                         {"cancellation_reason", cancelledFor ? SqlValue(cancelledFor) : SqlValue()}});
    }
    // Meant to be called before open, because the page takes its figures from the database when it
    // loads.
    void setAmount(qint64 cents)
    {
        db().execute(QStringLiteral("UPDATE company_expenses SET amount_cents = ? WHERE uuid = 'e1'"), {cents});
    }

    // The result is completed when the page is closed, so it can be checked after the back button
    // is pressed.
    struct Opened {
        CompanyExpenseDetailScreen* screen;
        std::shared_ptr<test::Awaited<QVariant>> result;
    };
    Opened open()
    {
        auto* screen = new CompanyExpenseDetailScreen(QStringLiteral("en"), QStringLiteral("e1"));
        // The push finishes only when the page closes, so it is awaited in the background; waiting
        // for it here would block the test.
        auto result = test::awaitInBackground(RootNavigator::instance().push(screen));
        waitFor(screen);
        return {screen, result};
    }
    // Waits for the load to finish. Without it a check after a save could still read the old
    // figures.
    static void waitFor(CompanyExpenseDetailScreen* screen)
    {
        EXPECT_TRUE(test::waitUntil([&] { return !screen->isLoading(); }));
        settle();
    }
    template <typename T = QWidget> static T* child(const QObject* parent, const QString& name)
    {
        // Throws because ASSERT cannot be used in a function that returns a value. GoogleTest
        // reports the exception as a failure of this test and goes on with the next one.
        if (!parent)
            throw std::runtime_error("no page left to find \"" + name.toStdString() + "\" in");
        return parent->findChild<T*>(name);
    }
    static QString labelText(const QObject* parent, const char* name)
    {
        return test::requiredChild<QLabel>(parent, QLatin1String(name))->text();
    }
    static QWidget* card(const QWidget* screen, const char* uuid)
    {
        return child(screen, QStringLiteral("paymentCard_") + QLatin1String(uuid));
    }
    // Returns the names in menu order, so comparing them checks the order as well as the choice of
    // actions.
    static QStringList actionsOf(const QWidget* card)
    {
        QStringList names;
        for (QAction* action : child<QToolButton>(card, QStringLiteral("paymentActionsButton"))->menu()->actions())
            names << action->objectName();
        return names;
    }
    // A name that is not in the menu triggers nothing, so the check for the form or dialog that
    // should follow is what fails.
    static void trigger(const QWidget* card, const char* action)
    {
        for (QAction* candidate : child<QToolButton>(card, QStringLiteral("paymentActionsButton"))->menu()->actions())
            if (candidate->objectName() == QLatin1String(action))
                candidate->trigger();
        settle();
    }
    // Null when another page is on top. Tests use this to tell a refused save, which leaves the
    // form open, from one that went through.
    static CompanyExpensePaymentForm* paymentForm()
    {
        return qobject_cast<CompanyExpensePaymentForm*>(RootNavigator::instance().currentPage());
    }
    static QWidget* dialog(const char* name) { return child(&RootNavigator::instance(), QLatin1String(name)); }
    // Types the amount (and the reason, when correcting) into the open payment form and saves.
    static void savePayment(const QString& amount, const QString& reason = {})
    {
        CompanyExpensePaymentForm* form = paymentForm();
        ASSERT_NE(form, nullptr);
        child<QLineEdit>(form, QStringLiteral("paymentAmountField"))->setText(amount);
        // The reason field exists only when correcting. It is overwritten even without a reason,
        // which is how a test gets the message that one is required.
        if (auto* field = child<QPlainTextEdit>(form, QStringLiteral("paymentReasonField")))
            field->setPlainText(reason);
        child<QPushButton>(form, QStringLiteral("savePaymentButton"))->click();
        // Waits for the save itself, and settle then lets a finished form close. Callers can check
        // the current page right away.
        EXPECT_TRUE(test::waitUntil([&] { return !form->isSaving(); }));
        settle();
    }
    static bool shownInColour(const QLabel* label, const QColor& colour)
    {
        // The colour is compared as #AARRGGBB, so the style sheet has to spell it in that form
        // too.
        return label->styleSheet().contains(colour.name(QColor::HexArgb));
    }
    qint64 count(const char* table)
    {
        // A table name cannot be bound as a parameter, so it is put into the text. Cancelled
        // payments are counted as well.
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
    }
};

} // namespace

// Both payments are listed, but the cancelled 200,00 € stays out of the sums: 300,00 € paid and
// 700,00 € open, shown in the error colour while something is owed.
TEST_F(CompanyExpenseDetailTest, FiguresCountOnlyActivePaymentsAndListBoth)
{
    Opened detail = open();
    EXPECT_EQ(labelText(detail.screen, "expenseTitle"), QStringLiteral("Annual fee"));
    EXPECT_EQ(labelText(detail.screen, "chargeAmount"), QStringLiteral("1000,00 €"));
    EXPECT_EQ(labelText(detail.screen, "paidAmount"), QStringLiteral("300,00 €"));
    EXPECT_EQ(labelText(detail.screen, "balanceAmount"), QStringLiteral("700,00 €"));
    EXPECT_TRUE(
        shownInColour(child<QLabel>(detail.screen, QStringLiteral("balanceAmount")), AppTheme::current().scheme.error));
    EXPECT_EQ(labelText(detail.screen, "expenseNotes"), QStringLiteral("Pay by June"));

    QWidget* active = card(detail.screen, "p1");
    EXPECT_EQ(labelText(active, "paymentDetails"), QStringLiteral("01/02/2025 · Bank Transfer"));
    EXPECT_FALSE(child<QLabel>(active, QStringLiteral("paymentAmount"))->font().strikeOut());
    EXPECT_EQ(actionsOf(active), (QStringList{"editPaymentAction", "paymentHistoryAction", "cancelPaymentAction"}));
    QWidget* cancelled = card(detail.screen, "p2");
    EXPECT_TRUE(child<QLabel>(cancelled, QStringLiteral("paymentAmount"))->font().strikeOut());
    EXPECT_EQ(labelText(cancelled, "paymentDetails"),
              QStringLiteral("02/02/2025 · Cash\nCancelled\nReason: duplicate"));
    // A cancelled payment can no longer be edited or cancelled, so its history is the one action
    // left.
    EXPECT_EQ(actionsOf(cancelled), QStringList{"paymentHistoryAction"});
    EXPECT_TRUE(child<QPushButton>(detail.screen, QStringLiteral("addPaymentButton"))->isEnabled());
}

TEST_F(CompanyExpenseDetailTest, APaymentMayTakeTheWholeBalanceAndNoMore)
{
    // With 300,00 € paid, a charge of 550,00 € leaves exactly 250,00 €.
    setAmount(55000);
    Opened detail = open();
    child<QPushButton>(detail.screen, QStringLiteral("addPaymentButton"))->click();
    settle();
    ASSERT_NE(paymentForm(), nullptr);
    EXPECT_EQ(labelText(paymentForm(), "paymentRemainingBalance"), QStringLiteral("Remaining balance: 250,00 €"));
    // One cent above the balance is refused, and the text with a grouping mark below is refused as
    // unreadable, not as too large. The exact balance is then accepted.
    savePayment(QStringLiteral("250,01"));
    EXPECT_EQ(labelText(paymentForm(), "paymentAmountError"), QStringLiteral("Amount exceeds balance"));
    savePayment(QStringLiteral("1.000,00"));
    EXPECT_EQ(labelText(paymentForm(), "paymentAmountError"), QStringLiteral("Invalid amount"));
    savePayment(QStringLiteral("250,00"));
    waitFor(detail.screen);
    EXPECT_EQ(RootNavigator::instance().currentPage(), detail.screen);
    auto* button = child<QPushButton>(detail.screen, QStringLiteral("addPaymentButton"));
    EXPECT_EQ(button->text(), QStringLiteral("Fully Paid"));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(labelText(detail.screen, "balanceAmount"), QStringLiteral("0,00 €"));
    EXPECT_TRUE(shownInColour(child<QLabel>(detail.screen, QStringLiteral("balanceAmount")),
                              financeGreen(AppTheme::current())));
    // Three rows are the two from the set-up and the one just saved, so the refused attempts
    // stored nothing.
    EXPECT_EQ(count("company_expense_payments"), 3);
    // Saving a payment is not expected to start a backup, even after the debounce time has passed.
    EXPECT_EQ(backupsAfterDebounce(), 0);
}

TEST_F(CompanyExpenseDetailTest, ACorrectionMayTakeTheBalancePlusItsOwnAmount)
{
    // With this payment 900,00 € are paid and 100,00 € are open. Correcting p1 gives back its own
    // 300,00 €, so the limit is 400,00 €.
    addPayment("p3", 60000, "2025-02-05", "card");
    Opened detail = open();
    trigger(card(detail.screen, "p1"), "editPaymentAction");
    ASSERT_NE(paymentForm(), nullptr);
    EXPECT_EQ(paymentForm()->maxAllowedCents(), 40000);
    EXPECT_EQ(labelText(paymentForm(), "paymentRemainingBalance"), QStringLiteral("Remaining balance: 400,00 €"));
    EXPECT_EQ(child<QLineEdit>(paymentForm(), QStringLiteral("paymentAmountField"))->text(), QStringLiteral("300,00"));
    // The amount is within the limit, so the missing reason is what stops this save. The next one
    // has a reason and fails by one cent.
    savePayment(QStringLiteral("400,00"));
    EXPECT_EQ(labelText(paymentForm(), "paymentReasonError"), QStringLiteral("A reason is required"));
    savePayment(QStringLiteral("400,01"), QStringLiteral("raised"));
    EXPECT_EQ(labelText(paymentForm(), "paymentAmountError"), QStringLiteral("Amount exceeds balance"));
    savePayment(QStringLiteral("400,00"), QStringLiteral("raised"));
    waitFor(detail.screen);
    EXPECT_EQ(TransientBar::visibleText(detail.screen),
              QStringLiteral("Payment updated and recorded in audit history."));
    EXPECT_EQ(labelText(detail.screen, "balanceAmount"), QStringLiteral("0,00 €"));
}

TEST_F(CompanyExpenseDetailTest, RefusedSavesSayWhy)
{
    // Has to exist before the first save, because the test looks for a message logged during it.
    test::DebugCapture debug;
    Opened detail = open();
    trigger(card(detail.screen, "p1"), "editPaymentAction");
    // The amount equals the stored one. A reason alone does not count as a change.
    savePayment(QStringLiteral("300,00"), QStringLiteral("no change"));
    ASSERT_NE(paymentForm(), nullptr) << "an unchanged payment was saved";
    EXPECT_EQ(TransientBar::visibleText(paymentForm()),
              QStringLiteral("Nothing changed: edit the amount, date, method or notes."));
    EXPECT_TRUE(debug.contains(QStringLiteral("Company payment save error: Bad state: No payment changes to save.")));

    // Cancelled elsewhere while the form was open.
    db().execute(QStringLiteral("UPDATE company_expense_payments SET cancelled_at = 'x' WHERE uuid = 'p1'"));
    // The amount differs this time, so the refusal must come from the cancellation and not from
    // the check for unchanged values.
    savePayment(QStringLiteral("310,00"), QStringLiteral("raised"));
    ASSERT_NE(paymentForm(), nullptr) << "a payment cancelled meanwhile was edited";
    EXPECT_EQ(TransientBar::visibleText(paymentForm()),
              QStringLiteral("Payment not saved: Bad state: Cancelled payments cannot be edited."));
    // The refused form is still open and has to be left before the detail page can be used again.
    RootNavigator::instance().goBack();
    settle();

    // Paid elsewhere while the form was open.
    child<QPushButton>(detail.screen, QStringLiteral("addPaymentButton"))->click();
    settle();
    // Together with p1 this makes 1300,00 € paid on a charge of 1000,00 €. The open form was
    // loaded with a balance of 700,00 €, so 10,00 € fits its own limit and is refused when saving.
    addPayment("p4", 100000, "2025-02-06", "bank");
    savePayment(QStringLiteral("10,00"));
    ASSERT_NE(paymentForm(), nullptr) << "a payment beyond the balance paid meanwhile was saved";
    EXPECT_EQ(TransientBar::visibleText(paymentForm()),
              QStringLiteral("Payment not saved. Check the remaining balance."));
    // The typed amount stays in the form after the refusal.
    EXPECT_EQ(child<QLineEdit>(paymentForm(), QStringLiteral("paymentAmountField"))->text(), QStringLiteral("10,00"));
}

TEST_F(CompanyExpenseDetailTest, ANotesOnlyCorrectionLeavesOneAuditRowListingOnlyNotes)
{
    Opened detail = open();
    trigger(card(detail.screen, "p1"), "editPaymentAction");
    child<QPlainTextEdit>(paymentForm(), QStringLiteral("paymentNotesField"))
        ->setPlainText(QStringLiteral("receipt 17"));
    // The amount repeats the stored 300,00 €, so the notes are the only difference and the audit
    // must list nothing else.
    savePayment(QStringLiteral("300,00"), QStringLiteral("added the receipt"));
    waitFor(detail.screen);
    EXPECT_EQ(count("company_expense_payment_audit"), 1);
    EXPECT_EQ(labelText(card(detail.screen, "p1"), "paymentDetails"),
              QStringLiteral("01/02/2025 · Bank Transfer\nreceipt 17"));

    trigger(card(detail.screen, "p1"), "paymentHistoryAction");
    QWidget* history = dialog("companyPaymentHistoryDialog");
    ASSERT_NE(history, nullptr);
    const QList<QLabel*> fields = history->findChildren<QLabel*>(QStringLiteral("historyField"));
    ASSERT_EQ(fields.size(), 1);
    EXPECT_EQ(fields.front()->text(), QStringLiteral("Notes"));
    EXPECT_EQ(labelText(history, "historyReason"), QStringLiteral("Reason: added the receipt"));
    // The old notes were null, which the history shows as a dash.
    EXPECT_EQ(labelText(history, "historyOldValue"), QStringLiteral("—"));
    EXPECT_EQ(labelText(history, "historyNewValue"), QStringLiteral("→ receipt 17"));
    // Closed before the next history opens, because dialog finds its widget by a name that both
    // share.
    child<QPushButton>(history, QStringLiteral("historyCloseButton"))->click();
    settle();

    trigger(card(detail.screen, "p2"), "paymentHistoryAction");
    // p2 was stored as already cancelled and has not been corrected, so its history is empty.
    EXPECT_EQ(labelText(dialog("companyPaymentHistoryDialog"), "historyEmpty"), QStringLiteral("No recorded changes."));
}

TEST_F(CompanyExpenseDetailTest, ACancelledPaymentStaysStruckWithItsReasonAndFreesTheBalance)
{
    // The charge now equals the one active payment, so adding is disabled until that payment is
    // cancelled.
    setAmount(30000);
    Opened detail = open();
    EXPECT_FALSE(child<QPushButton>(detail.screen, QStringLiteral("addPaymentButton"))->isEnabled());
    trigger(card(detail.screen, "p1"), "cancelPaymentAction");
    QWidget* asking = dialog("companyPaymentCancelDialog");
    ASSERT_NE(asking, nullptr);
    EXPECT_EQ(labelText(asking, "cancelPaymentMessage"),
              QStringLiteral("The payment of 300,00 € will remain in history as cancelled."));
    child<QPushButton>(asking, QStringLiteral("confirmCancellationButton"))->click();
    EXPECT_EQ(labelText(asking, "cancelReasonError"), QStringLiteral("Reason is required"));
    // The blanks around the reason are trimmed, as the card shows further down.
    child<QPlainTextEdit>(asking, QStringLiteral("cancelReasonField"))->setPlainText(QStringLiteral("  bounced  "));
    child<QPushButton>(asking, QStringLiteral("confirmCancellationButton"))->click();
    settle();
    waitFor(detail.screen);
    EXPECT_EQ(TransientBar::visibleText(detail.screen), QStringLiteral("Payment cancelled."));
    QWidget* cancelled = card(detail.screen, "p1");
    EXPECT_TRUE(child<QLabel>(cancelled, QStringLiteral("paymentAmount"))->font().strikeOut());
    EXPECT_EQ(labelText(cancelled, "paymentDetails"),
              QStringLiteral("01/02/2025 · Bank Transfer\nCancelled\nReason: bounced"));
    EXPECT_EQ(actionsOf(cancelled), QStringList{"paymentHistoryAction"});
    EXPECT_TRUE(child<QPushButton>(detail.screen, QStringLiteral("addPaymentButton"))->isEnabled());
    EXPECT_EQ(labelText(detail.screen, "paidAmount"), QStringLiteral("0,00 €"));
    // A cancellation is kept on the payment row itself and leaves no audit row.
    EXPECT_EQ(count("company_expense_payment_audit"), 0);

    RootNavigator::instance().currentPage()->findChild<QToolButton*>(QStringLiteral("backButton"))->click();
    settle();
    ASSERT_TRUE(detail.result->done);
    // The page reports true because a payment was cancelled while it was open.
    EXPECT_EQ(detail.result->value, QVariant(true));
}

TEST_F(CompanyExpenseDetailTest, BackingOutOfTheCancellationChangesNothing)
{
    Opened detail = open();
    trigger(card(detail.screen, "p1"), "cancelPaymentAction");
    child<QPushButton>(dialog("companyPaymentCancelDialog"), QStringLiteral("cancelPaymentBackButton"))->click();
    settle();
    // Reads the row itself, so the check does not rest on what the page displays.
    EXPECT_TRUE(db().query(QStringLiteral("SELECT cancelled_at FROM company_expense_payments WHERE uuid = 'p1'"))
                    .front()
                    .value(QStringLiteral("cancelled_at"))
                    .isNull());
    detail.screen->findChild<QToolButton*>(QStringLiteral("backButton"))->click();
    settle();
    ASSERT_TRUE(detail.result->done);
    EXPECT_EQ(detail.result->value, QVariant(false));
}

TEST_F(CompanyExpenseDetailTest, AnUnknownStoredMethodSurvivesACorrection)
{
    // This method is not one the form offers by itself. It has to appear in the list as stored;
    // otherwise saving another change would silently replace it.
    db().execute(QStringLiteral("UPDATE company_expense_payments SET payment_method = 'wire' WHERE uuid = 'p1'"));
    Opened detail = open();
    trigger(card(detail.screen, "p1"), "editPaymentAction");
    auto* method = child<QComboBox>(paymentForm(), QStringLiteral("paymentMethodField"));
    EXPECT_EQ(method->currentText(), QStringLiteral("wire"));
    EXPECT_EQ(method->count(), 5);
    savePayment(QStringLiteral("310,00"), QStringLiteral("fee added"));
    waitFor(detail.screen);
    EXPECT_EQ(db().query(QStringLiteral(
                             "SELECT payment_method, amount_cents FROM company_expense_payments WHERE uuid = 'p1'"))
                  .front()
                  .value(QStringLiteral("payment_method"))
                  .toText(),
              QStringLiteral("wire"));
}

TEST_F(CompanyExpenseDetailTest, AFailedLoadOffersTryAgain)
{
    // Renaming the uuid makes the expense impossible to find without losing the row, so it can be
    // renamed back for the retry.
    db().execute(QStringLiteral("UPDATE company_expenses SET uuid = 'moved' WHERE uuid = 'e1'"));
    Opened detail = open();
    EXPECT_EQ(labelText(detail.screen, "loadError"), QStringLiteral("Could not load expense details."));
    // With nothing loaded there is no expense to pay, so the button must be absent and not just
    // disabled.
    EXPECT_EQ(child(detail.screen, QStringLiteral("addPaymentButton")), nullptr);
    db().execute(QStringLiteral("UPDATE company_expenses SET uuid = 'e1' WHERE uuid = 'moved'"));
    child<QPushButton>(detail.screen, QStringLiteral("retryButton"))->click();
    waitFor(detail.screen);
    EXPECT_EQ(labelText(detail.screen, "chargeAmount"), QStringLiteral("1000,00 €"));
}

TEST_F(CompanyExpenseDetailTest, AnExpenseEditRefreshesTheFigures)
{
    Opened detail = open();
    child<QPushButton>(detail.screen, QStringLiteral("editExpenseButton"))->click();
    settle();
    QWidget* form = RootNavigator::instance().currentPage();
    ASSERT_EQ(form->objectName(), QStringLiteral("companyExpenseFormScreen"));
    // The save button appears only some time after the form is pushed, so the fields are touched
    // after this wait.
    EXPECT_TRUE(
        test::waitUntil([&] { return form->findChild<QPushButton*>(QStringLiteral("saveExpenseButton")) != nullptr; }));
    auto* amount = child<QLineEdit>(form, QStringLiteral("expenseAmountField"));
    amount->setText(QStringLiteral("1200"));
    // QLineEdit emits textEdited for user input but not for setText, so the signal is sent by hand
    // to make the change look typed.
    emit amount->textEdited(amount->text());
    child<QPushButton>(form, QStringLiteral("saveExpenseButton"))->click();
    EXPECT_TRUE(test::waitUntil([&] { return RootNavigator::instance().currentPage() == detail.screen; }));
    // Returning to the page starts a reload, so the new charge can be read only after this wait.
    waitFor(detail.screen);
    EXPECT_EQ(TransientBar::visibleText(detail.screen), QStringLiteral("Expense updated."));
    EXPECT_EQ(labelText(detail.screen, "chargeAmount"), QStringLiteral("1200,00 €"));
    EXPECT_TRUE(detail.screen->changed());
}
