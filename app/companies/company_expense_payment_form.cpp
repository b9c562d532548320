/*
 * Shows a form for adding a payment against an expense or correcting one, and writes the result to
 * the account's ledger. The constructor settles the limit, date and method, then build() creates
 * the widgets from them. Typed texts live only in the widgets, while the date and method live in
 * members, so repaintForTheme() can rebuild the page by carrying over just the texts. save()
 * checks the input and hands store() to a shared helper, together with the steps for locking the
 * form, wording a refusal and closing. m_saving keeps out a second save or date change.
 */
#include "app/companies/company_expense_payment_form.h"

#include "app/companies/company_amounts.h"
#include "app/companies/company_form_field.h"
#include "app/companies/company_form_saving.h"
#include "app/companies/company_ledger_records.h"
#include "app/companies/company_money.h"
#include "app/companies/company_payment_icons.h"
#include "app/companies/company_payment_rules.h"
#include "app/core/clock.h"
#include "app/core/date_text.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/money.h"
#include "app/core/texts.h"
#include "app/finance/boat_finances_icons.h"
#include "app/store/account_database.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/centred_list.h"
#include "app/ui/dialogs.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/page_frame.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr int kPaymentFormMaxWidth = 640;
constexpr int kPaymentFormPadding = 16;
constexpr int kPaymentFormReasonLength = 250;

} // namespace

// The limit and the starting method are worked out from m_payment, not from the moved-from
// parameter. This relies on m_payment being declared before m_maxAllowed and m_method in the
// class, since members are initialised in declaration order.
CompanyExpensePaymentForm::CompanyExpensePaymentForm(QString languageCode, QString expenseUuid, qint64 remainingBalance,
                                                     std::optional<CompanyExpensePayment> payment, QWidget* parent)
    : QWidget(parent), m_language(std::move(languageCode)), m_expenseUuid(std::move(expenseUuid)),
      m_payment(std::move(payment)), m_maxAllowed(CompanyPaymentRules::maxAllowedCents(remainingBalance, m_payment)),
      m_date(Clock::instance().now().date()), m_method(CompanyPaymentRules::startMethod(m_payment))
{
    setObjectName(QStringLiteral("companyExpensePaymentForm"));
    // A correction starts from the payment's own date. Only the first ten characters are read, so
    // "2025-03-01 09:30" gives 1 March 2025; a stored text that is no valid date leaves today's
    // date in place.
    if (m_payment) {
        const QDate stored = QDate::fromString(m_payment->paymentDate.left(10), Qt::ISODate);
        if (stored.isValid())
            m_date = stored;
    }
    const PageFrame frame = addPageFrame(
        this, kPaymentFormMaxWidth,
        QMargins(kPaymentFormPadding, kPaymentFormPadding, kPaymentFormPadding, kPaymentFormPadding));
    m_bar = frame.bar;
    m_list = frame.list;
    m_list->setObjectName(QStringLiteral("companyPaymentFormList"));
    m_list->column()->setSpacing(14);
    connect(&ThemeController::instance(), &ThemeController::changed, this, &CompanyExpensePaymentForm::repaintForTheme);
    build();
}

QString CompanyExpensePaymentForm::text(const char* greek, const char* english) const
{
    return pickText(m_language, greek, english);
}

// Runs from the constructor and again on each theme change, once the list is cleared. The text
// fields start from the stored payment, so text typed since then must be put back afterwards.
void CompanyExpensePaymentForm::build()
{
    const AppTheme theme = AppTheme::current();
    m_bar->setTitle(isEditing() ? text("Επεξεργασία Πληρωμής", "Edit Payment") : text("Νέα Πληρωμή", "New Payment"));
    QVBoxLayout* column = m_list->column();
    QWidget* page = m_list->widget();

    auto* balanceCard = new QFrame(page);
    balanceCard->setProperty("card", true);
    auto* balanceRow = new QHBoxLayout(balanceCard);
    balanceRow->setContentsMargins(16, 12, 16, 12);
    QLabel* balance = plainLabel(text("Διαθέσιμο υπόλοιπο", "Remaining balance") + QStringLiteral(": ")
                                     + Money::fromCents(m_maxAllowed).text(),
                                 15, 600, theme.scheme.onSurface, balanceCard);
    balance->setObjectName(QStringLiteral("paymentRemainingBalance"));
    balanceRow->addWidget(balance, 1);
    column->addWidget(balanceCard);

    m_amount = new QLineEdit(m_payment ? companyAmountText(m_payment->amountCents) : QString(), page);
    m_amount->setObjectName(QStringLiteral("paymentAmountField"));
    m_amount->setPlaceholderText(QStringLiteral("300,00"));
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_amountField = new CompanyFormField(QStringLiteral("paymentAmount"),
                                         text("Ποσό πληρωμής (€)", "Payment Amount (€)"), m_amount, page);
    column->addWidget(m_amountField);

    auto* dateRow = new QWidget(page);
    auto* dateLayout = new QHBoxLayout(dateRow);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    m_dateButton = new QPushButton(dateRow);
    m_dateButton->setObjectName(QStringLiteral("paymentDateButton"));
    m_dateButton->setProperty("outlined", true);
    m_dateButton->setCursor(Qt::PointingHandCursor);
    m_dateButton->setIcon(companyPaymentSignIcon(CompanyPaymentSign::Calendar, 18, theme.scheme.primary));
    connect(m_dateButton, &QPushButton::clicked, this, [this] { pickDate(); });
    dateLayout->addWidget(m_dateButton);
    dateLayout->addStretch(1);
    column->addWidget(new CompanyFormField(QStringLiteral("paymentDate"), text("Ημερομηνία πληρωμής", "Payment Date"),
                                           dateRow, page));
    // The button's own text is only the date, so assistive tools need the field's name given here.
    m_dateButton->setAccessibleName(text("Ημερομηνία πληρωμής", "Payment Date"));
    showDate();

    m_methodBox = new QComboBox(page);
    m_methodBox->setObjectName(QStringLiteral("paymentMethodField"));
    for (const CompanyPaymentMethodChoice& choice : CompanyPaymentRules::methodChoices(m_method, m_language))
        m_methodBox->addItem(choice.label, choice.code);
    m_methodBox->setCurrentIndex(m_methodBox->findData(m_method));
    // activated is sent only when the user picks an entry, so filling the box and setting its
    // index do not change m_method. An entry without a code is taken as bank.
    connect(m_methodBox, &QComboBox::activated, this, [this] {
        const QString code = m_methodBox->currentData().toString();
        m_method = code.isEmpty() ? QStringLiteral("bank") : code;
    });
    column->addWidget(new CompanyFormField(QStringLiteral("paymentMethod"), text("Τρόπος πληρωμής", "Payment Method"),
                                           m_methodBox, page));

    m_notes = companyNotesEdit("paymentNotesField", m_payment ? m_payment->notes : QString(), 3, page);
    column->addWidget(new CompanyFormField(QStringLiteral("paymentNotes"), text("Σημειώσεις", "Notes"), m_notes, page));

    // Only a correction has the reason field. For a new payment m_reason and m_reasonField stay
    // null, which save() and repaintForTheme() test before using them.
    if (isEditing()) {
        m_reason = companyNotesEdit("paymentReasonField", QString(), 2, page);
        connect(m_reason, &QPlainTextEdit::textChanged, this, [this] {
            const QString typed = m_reason->toPlainText();
            // Setting the cut text sends textChanged again, but the second run stops at this test:
            // a pasted text of 260 is cut to 250, and 250 is not above the limit.
            if (typed.size() > kPaymentFormReasonLength)
                m_reason->setPlainText(typed.left(kPaymentFormReasonLength));
        });
        m_reasonField = new CompanyFormField(QStringLiteral("paymentReason"),
                                             text("Αιτιολογία αλλαγής *", "Reason for change *"), m_reason, page);
        column->addWidget(m_reasonField);
    }

    m_saveButton = new QPushButton(companyPaymentSignIcon(CompanyPaymentSign::Save, 18, theme.scheme.onPrimary),
                                   buttonText(isEditing() ? text("Αποθήκευση Αλλαγών", "Save Changes")
                                                          : text("Αποθήκευση Πληρωμής", "Save Payment")),
                                   page);
    m_saveButton->setObjectName(QStringLiteral("savePaymentButton"));
    m_saveButton->setCursor(Qt::PointingHandCursor);
    m_saveButton->setMinimumHeight(44);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    column->addWidget(m_saveButton);
    column->addStretch(1);
}

void CompanyExpensePaymentForm::repaintForTheme()
{
    // The texts are read before clear(), because build() replaces the fields and fills the new
    // ones from the stored payment. The date and method need no copy, being members that build()
    // reads.
    const QString amount = m_amount->text();
    const QString notes = m_notes->toPlainText();
    const QString reason = m_reason ? m_reason->toPlainText() : QString();
    m_list->clear();
    build();
    m_amount->setText(amount);
    m_notes->setPlainText(notes);
    if (m_reason)
        m_reason->setPlainText(reason);
    // The new widgets start enabled, so a theme change in the middle of a save must lock them
    // again.
    setSaving(m_saving);
}

void CompanyExpensePaymentForm::showDate()
{
    m_dateButton->setText(buttonText(QStringLiteral("  ") + dateText(m_date)));
}

QCoro::Task<> CompanyExpensePaymentForm::pickDate()
{
    if (m_saving)
        co_return;
    ScreenGuard guard(this);
    QCoro::Task<std::optional<QDate>> picking = Dialogs::pickDate(this, text("Ημερομηνία πληρωμής", "Payment Date"),
                                                                  m_date, QDate(2000, 1, 1), QDate(2100, 1, 1),
                                                                  QStringLiteral("OK"), text("Ακύρωση", "Cancel"));
    // The form may be closed while the dialog is open, so the guard is asked before any member is
    // touched. Without a picked date the old one stays.
    const std::optional<QDate> picked = co_await std::move(picking);
    if (!picked || !guard.ok())
        co_return;
    m_date = *picked;
    showDate();
}

// Locks the form for the length of a save: no going back, no date or method change and no second
// click.
void CompanyExpensePaymentForm::setSaving(bool saving)
{
    const AppTheme theme = AppTheme::current();
    m_saving = saving;
    m_bar->setBackAllowed(!saving);
    m_dateButton->setEnabled(!saving);
    m_methodBox->setEnabled(!saving);
    m_saveButton->setEnabled(!saving);
    m_saveButton->setIcon(saving ? financeSignIcon(FinanceSign::Hourglass, 18, theme.scheme.onSurfaceVariant)
                                 : companyPaymentSignIcon(CompanyPaymentSign::Save, 18, theme.scheme.onPrimary));
}

QCoro::Task<> CompanyExpensePaymentForm::save()
{
    if (m_saving)
        co_return;
    // Both errors are set before the method returns, so a wrong amount and a missing reason show
    // together. An empty text replaces the error of an earlier try.
    const QString amountError = CompanyPaymentRules::amountError(m_amount->text(), m_maxAllowed, m_language);
    m_amountField->setError(amountError);
    const QString reason = m_reason ? m_reason->toPlainText().trimmed() : QString();
    if (m_reasonField)
        m_reasonField->setError(reason.isEmpty() ? text("Η αιτιολογία είναι υποχρεωτική", "A reason is required")
                                                 : QString());
    const std::optional<qint64> cents = CompanyAmounts::parseCents(m_amount->text());
    // cents is tested besides the error text because it is dereferenced below and must hold a
    // value.
    if (!amountError.isEmpty() || (m_reasonField && reason.isEmpty()) || !cents)
        co_return;
    // The amount and reason are captured by value, so the entry the form closes with carries the
    // same ones that store() was given, whatever the fields hold by then. The refusal wording
    // captures a copy of the language and does not need the form.
    QCoro::Task<> saving = companySaveAndClose({this, [this](bool on) { setSaving(on); },
                                                QStringLiteral("Company payment save error: "),
                                                [language = m_language](const std::exception& error) {
        return CompanyPaymentRules::refusalText(error, language);
                                                },
                                                [this, amount = *cents, reason] {
        RootNavigator::of(this).popPage(this, QVariant::fromValue(CompanyPaymentEntry{amount, reason}));
    }},
                  [this, amount = *cents, reason] { return store(amount, reason); });
    co_await std::move(saving);
}

// An existing payment is corrected by its own uuid and carries the reason; a new one is tied to
// the expense uuid and leaves the reason unused. An exception from either ledger call is not
// caught here but passes on through co_await to the code that runs the save.
QCoro::Task<> CompanyExpensePaymentForm::store(qint64 cents, QString reason)
{
    AccountDatabase& records = AccountDatabase::instance();
    if (m_payment) {
        CompanyPaymentEdit edit{cents, m_notes->toPlainText(), companyDate(m_date), m_method, m_payment->uuid, reason};
        QCoro::Task<> updating = CompanyLedgerRecords::updateCompanyExpensePayment(records, edit);
        co_await std::move(updating);
    } else {
        CompanyPaymentFields payment{cents, m_expenseUuid, m_notes->toPlainText(), companyDate(m_date), m_method};
        QCoro::Task<QString> adding = CompanyLedgerRecords::addCompanyExpensePayment(records, payment);
        co_await std::move(adding);
    }
}

} // namespace pelorin
