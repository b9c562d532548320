/*
 * Shows one company expense with its figures and payments, and runs the actions on it. refresh()
 * reads the expense through ListPage into m_detail, and build() lays the page out from m_detail
 * alone, so nothing on screen is edited in place. Adding, editing and cancelling are coroutines
 * that open a form or dialog, wait for its answer, ask a ScreenGuard and, on success, call
 * markChanged(), which raises m_changed and reads everything again. Reading a payment's history
 * changes nothing and skips that step. The back arrow takes m_changed as its value.
 */
#include "app/companies/company_expense_detail_screen.h"

#include "app/companies/company_expense_detail_cards.h"
#include "app/companies/company_expense_form_screen.h"
#include "app/companies/company_expense_payment_form.h"
#include "app/companies/company_ledger_records.h"
#include "app/companies/company_money.h"
#include "app/companies/company_payment_cancel_dialog.h"
#include "app/companies/company_payment_history_dialog.h"
#include "app/companies/company_payment_icons.h"
#include "app/core/date_text.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/store/account_database.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/list_page.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/plain_label.h"
#include "app/ui/form_dialog.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr int kDetailMaxWidth = 720;
constexpr int kDetailPadding = 16;

} // namespace

CompanyExpenseDetailScreen::CompanyExpenseDetailScreen(QString languageCode, QString expenseUuid, QWidget* parent)
    : QWidget(parent), m_language(std::move(languageCode)), m_uuid(std::move(expenseUuid))
{
    setObjectName(QStringLiteral("companyExpenseDetailScreen"));
    // The callbacks use m_page, which is assigned only once the ListPage constructor has returned,
    // so they must not run inside it. The page is given the address of m_language, not a copy.
    m_page = new ListPage(
        this, &m_language,
        {QStringLiteral("companyExpenseDetailList"), kDetailMaxWidth,
         QMargins(kDetailPadding, kDetailPadding, kDetailPadding, kDetailPadding), 12, ListPage::Follow::Theme},
        [this] { build(); }, [this] { return refresh(); },
        RecordsScope{&AccountDatabase::instance(),
                     std::nullopt,
                     {QStringLiteral("company_expenses"), QStringLiteral("company_expense_payments"),
                      QStringLiteral("company_expense_payment_audit")}});
    // The lambda reads m_changed when it is called, so a change made long after construction still
    // counts.
    m_page->bar()->setBackValue([this] { return QVariant(m_changed); });
    refresh();
}

bool CompanyExpenseDetailScreen::isLoading() const
{
    return m_page->isLoading();
}

QString CompanyExpenseDetailScreen::text(const char* greek, const char* english) const
{
    return pickText(m_language, greek, english);
}

// Puts the page into its loading state, then hands the load to ListPage with two handlers. Success
// replaces m_detail as a whole; failure only logs, so m_detail keeps its earlier value after a
// failed read.
QCoro::Task<> CompanyExpenseDetailScreen::refresh()
{
    m_page->showLoading();
    QCoro::Task<bool> loading = m_page->read(
        CompanyExpenseDetailRecords::load(AccountDatabase::instance(), m_uuid),
        [this](CompanyExpenseDetail detail) { m_detail = std::move(detail); },
        [](const std::exception& error) {
        debugLine(QStringLiteral("Company expense detail load error: ") + errorText(error));
        });
    co_await std::move(loading);
}

// The flag is raised before the reload and nothing lowers it, so the change is still reported on
// leaving even if the reload fails. The reload is started here without being awaited.
void CompanyExpenseDetailScreen::markChanged()
{
    m_changed = true;
    refresh();
}

// The title is set before the content check, so the loading and failure states carry it too.
// buildDetail() runs only when the page says it has content to show, as m_detail is empty until a
// first load succeeds.
void CompanyExpenseDetailScreen::build()
{
    m_page->bar()->setTitle(text("Στοιχεία Εξόδου", "Expense Details"));
    if (m_page->showsContent(text("Δεν φορτώθηκαν τα στοιχεία του εξόδου.", "Could not load expense details.")))
        buildDetail(m_page->canvas());
}

// Adds widgets to the column from top to bottom and never removes one, so it relies on starting
// from an empty column.
void CompanyExpenseDetailScreen::buildDetail(QWidget* page)
{
    const AppTheme theme = AppTheme::current();
    QVBoxLayout* column = m_page->column();
    const CompanyExpenseRecord& expense = m_detail.expense;
    QLabel* title = plainLabel(expense.title, 22, 700, theme.scheme.onSurface, page);
    title->setObjectName(QStringLiteral("expenseTitle"));
    title->setWordWrap(true);
    // A label left to detect its format would render a stored title such as "<b>Fuel</b>" as
    // markup; the description and notes get the same treatment.
    title->setTextFormat(Qt::PlainText);
    column->addWidget(title);
    QLabel* date = plainLabel(storedDateText(expense.expenseDate), 14, 400, theme.scheme.onSurfaceVariant, page);
    date->setObjectName(QStringLiteral("expenseDate"));
    column->addWidget(date);
    const QString description = expense.description;
    if (!description.isEmpty()) {
        QLabel* label = plainLabel(description, 14, 400, theme.scheme.onSurface, page);
        label->setObjectName(QStringLiteral("expenseDescription"));
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        column->addWidget(label);
    }
    column->addWidget(companyExpenseFigures(expense.amountCents, m_detail.paid, m_language, page));

    // One balance decides the icon, the text and whether the button works, so the three cannot
    // disagree. With 1 cent left the button offers a payment; at 0 or below it reads as fully paid
    // and is disabled.
    const qint64 balance = m_detail.balance();
    auto* buttons = new QWidget(page);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(10);
    auto* pay = new QPushButton(
        companyPaymentSignIcon(balance > 0 ? CompanyPaymentSign::Add : CompanyPaymentSign::Paid, 18,
                               balance > 0 ? theme.scheme.onPrimary : theme.scheme.onSurfaceVariant),
        buttonText(balance > 0 ? text("Προσθήκη Πληρωμής", "Add Payment") : text("Πλήρως εξοφλημένο", "Fully Paid")),
        buttons);
    pay->setObjectName(QStringLiteral("addPaymentButton"));
    pay->setCursor(Qt::PointingHandCursor);
    pay->setEnabled(balance > 0);
    connect(pay, &QPushButton::clicked, this, [this] { addPayment(); });
    buttonRow->addWidget(pay, 1);
    auto* edit = new QPushButton(companyPaymentSignIcon(CompanyPaymentSign::Edit, 18, theme.scheme.primary),
                                 buttonText(text("Επεξεργασία Εξόδου", "Edit Expense")), buttons);
    edit->setObjectName(QStringLiteral("editExpenseButton"));
    edit->setProperty("outlined", true);
    edit->setCursor(Qt::PointingHandCursor);
    connect(edit, &QPushButton::clicked, this, [this] { editExpense(); });
    buttonRow->addWidget(edit, 1);
    column->addWidget(buttons);

    column->addSpacing(6);
    column->addWidget(plainLabel(text("Ιστορικό Πληρωμών", "Payment History"), 18, 700, theme.scheme.onSurface, page));
    if (m_detail.payments.empty()) {
        auto* none = new QFrame(page);
        none->setObjectName(QStringLiteral("noPaymentsCard"));
        none->setProperty("card", true);
        auto* noneRow = new QHBoxLayout(none);
        noneRow->setContentsMargins(16, 14, 16, 14);
        noneRow->addWidget(
            plainLabel(text("Δεν υπάρχουν πληρωμές", "No payments yet"), 14, 400, theme.scheme.onSurfaceVariant, none));
        column->addWidget(none);
    }
    for (const CompanyExpensePayment& payment : m_detail.payments) {
        auto* card = new CompanyPaymentCard(payment, m_language, page);
        // Each handler captures its own copy of the payment. The loop variable refers into
        // m_detail, which a reload replaces, so a captured reference could dangle by the time of
        // the click.
        connect(card, &CompanyPaymentCard::editRequested, this, [this, payment] { editPayment(payment); });
        connect(card, &CompanyPaymentCard::historyRequested, this, [this, payment] { showPaymentHistory(payment); });
        connect(card, &CompanyPaymentCard::cancelRequested, this, [this, payment] { cancelPayment(payment); });
        column->addWidget(card);
    }

    const QString notes = expense.notes;
    if (!notes.isEmpty()) {
        column->addSpacing(6);
        column->addWidget(
            plainLabel(text("Σημειώσεις εξόδου", "Expense Notes"), 16, 700, theme.scheme.onSurface, page));
        QLabel* label = plainLabel(notes, 14, 400, theme.scheme.onSurface, page);
        label->setObjectName(QStringLiteral("expenseNotes"));
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        column->addWidget(label);
    }
    // The stretch takes the spare height, keeping a short page's widgets together at the top.
    column->addStretch(1);
}

// The balance is tested again here because the method is public and can be called without the
// button. The form gets the balance as it stands when it opens.
QCoro::Task<> CompanyExpenseDetailScreen::addPayment()
{
    if (!m_page->isShown() || m_detail.balance() <= 0)
        co_return;
    ScreenGuard guard(this);
    QCoro::Task<std::optional<CompanyPaymentEntry>> shown = pushForm<CompanyPaymentEntry>(
        this, new CompanyExpensePaymentForm(m_language, m_uuid, m_detail.balance()));
    const std::optional<CompanyPaymentEntry> saved = co_await std::move(shown);
    if (guard.ok() && saved)
        markChanged();
}

// The payment is taken by value because a coroutine keeps its parameters in its own frame; a
// reference could outlive its target while the form is open. Cancelled payments and those without
// a uuid are turned away before any form opens.
QCoro::Task<> CompanyExpenseDetailScreen::editPayment(CompanyExpensePayment payment)
{
    if (!m_page->isShown() || payment.cancelled() || payment.uuid.isEmpty())
        co_return;
    ScreenGuard guard(this);
    QCoro::Task<std::optional<CompanyPaymentEntry>> shown = pushForm<CompanyPaymentEntry>(
        this, new CompanyExpensePaymentForm(m_language, m_uuid, m_detail.balance(), payment));
    const std::optional<CompanyPaymentEntry> saved = co_await std::move(shown);
    // An empty result means the form closed without a saved entry, so there is nothing to reload
    // or announce.
    if (!guard.ok() || !saved)
        co_return;
    markChanged();
    TransientBar::show(
        this,
        text("Η πληρωμή ενημερώθηκε και καταγράφηκε στο ιστορικό.", "Payment updated and recorded in audit history."));
}

// The returned fields only signal that a save took place. What the page shows next comes from the
// reload, not from them.
QCoro::Task<> CompanyExpenseDetailScreen::editExpense()
{
    if (!m_page->isShown())
        co_return;
    ScreenGuard guard(this);
    QCoro::Task<std::optional<CompanyExpenseFields>> shown = pushForm<CompanyExpenseFields>(
        this, new CompanyExpenseFormScreen(m_language, m_detail.expense));
    const std::optional<CompanyExpenseFields> saved = co_await std::move(shown);
    if (!guard.ok() || !saved)
        co_return;
    markChanged();
    TransientBar::show(this, text("Το έξοδο ενημερώθηκε.", "Expense updated."));
}

// Asks for a reason first and writes only once one is given. The uuid is the key for the write, so
// a payment without one stops here.
QCoro::Task<> CompanyExpenseDetailScreen::cancelPayment(CompanyExpensePayment payment)
{
    const QString uuid = payment.uuid;
    if (uuid.isEmpty() || payment.cancelled())
        co_return;
    ScreenGuard guard(this);
    QCoro::Task<std::optional<QString>> asking = CompanyPaymentCancelDialog::ask(this, payment.amountCents, m_language);
    const std::optional<QString> reason = co_await std::move(asking);
    // The guard is asked before the write as well: if the screen has gone while the dialog was
    // open, the payment stays as it was.
    if (!reason || !guard.ok())
        co_return;
    try {
        QCoro::Task<> cancelling = CompanyLedgerRecords::cancelCompanyExpensePayment(AccountDatabase::instance(), uuid,
                                                                                     *reason);
        co_await std::move(cancelling);
    } catch (const std::exception& error) {
        // The failure is logged in either case, while the message needs a living screen. The page
        // is not reloaded and m_changed stays as it was.
        debugLine(QStringLiteral("Company payment cancellation error: ") + errorText(error));
        if (guard.ok())
            TransientBar::show(this, text("Δεν ήταν δυνατή η ακύρωση της πληρωμής.", "Could not cancel payment."));
        co_return;
    }
    if (!guard.ok())
        co_return;
    markChanged();
    TransientBar::show(this, text("Η πληρωμή ακυρώθηκε.", "Payment cancelled."));
}

// Cancelled payments are accepted here, unlike in editPayment() and cancelPayment(), so their
// history stays readable.
QCoro::Task<> CompanyExpenseDetailScreen::showPaymentHistory(CompanyExpensePayment payment)
{
    const QString uuid = payment.uuid;
    if (uuid.isEmpty())
        co_return;
    ScreenGuard guard(this);
    // Declared outside the try block so that the dialog can be shown after it; an error from the
    // dialog is then not reported as a failed load.
    QList<CompanyPaymentAuditEntry> entries;
    try {
        QCoro::Task<QList<CompanyPaymentAuditEntry>> reading = CompanyExpenseDetailRecords::paymentHistory(
            AccountDatabase::instance(), uuid, m_language);
        entries = co_await std::move(reading);
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Payment audit history error: ") + errorText(error));
        if (guard.ok())
            TransientBar::show(this,
                               text("Δεν ήταν δυνατή η φόρτωση του ιστορικού.", "Could not load payment history."));
        co_return;
    }
    if (!guard.ok())
        co_return;
    QCoro::Task<> showing = CompanyPaymentHistoryDialog::show(this, std::move(entries), m_language);
    co_await std::move(showing);
}

} // namespace pelorin
