/*
 * Lets the user enter a new company expense or edit a stored one, and saves it. Every field writes
 * its value into m_form as the user changes it, so build() can recreate all the widgets without
 * losing input. Categories load through ListPage and decide whether the form is shown at all;
 * boats load separately and affect only their own part of the card. save() validates m_form, takes
 * a copy of its fields and passes store() to companySaveAndClose. While m_saving is set, the back
 * arrow, the combo boxes and the date and save buttons are disabled.
 */
#include "app/companies/company_expense_form_screen.h"

#include "app/companies/company_category_info_dialog.h"
#include "app/companies/company_expense_category_info.h"
#include "app/companies/company_expenses_load.h"
#include "app/companies/company_form_field.h"
#include "app/companies/company_form_saving.h"
#include "app/companies/company_ledger_records.h"
#include "app/companies/company_money.h"
#include "app/companies/company_payment_icons.h"
#include "app/core/clock.h"
#include "app/core/date_text.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/finance/boat_finances_icons.h"
#include "app/store/account_database.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/dialogs.h"
#include "app/ui/discard_later.h"
#include "app/ui/list_page.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr int kExpenseFormMaxWidth = 720;
constexpr int kExpenseFormPadding = 16;

// One recurrence choice: the code is what the form keeps and saves, the two texts are only shown.
struct ExpenseFormRecurrence {
    const char* code;
    const char* greek;
    const char* english;
};

const ExpenseFormRecurrence kExpenseFormRecurrences[] = {
    {"none", "Καμία", "None"},
    {"monthly", "Μηνιαία", "Monthly"},
    {"quarterly", "Τριμηνιαία", "Quarterly"},
    {"yearly", "Ετήσια", "Yearly"},
};

// The width follows a minimum of 12 characters instead of the longest entry, so a long boat or
// category name cannot stretch the form. Entries too long for the popup end in an ellipsis.
QComboBox* expenseFormCombo(const char* name, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(12);
    combo->view()->setTextElideMode(Qt::ElideRight);
    return combo;
}

} // namespace

// m_form is filled from m_expense, not from the parameter, which has been moved from by then.
// Members are initialised in the order of their declaration, so m_expense has to be declared
// before m_form.
CompanyExpenseFormScreen::CompanyExpenseFormScreen(QString languageCode, std::optional<CompanyExpenseRecord> expense,
                                                   std::optional<qint64> companyId, QWidget* parent)
    : QWidget(parent), m_language(std::move(languageCode)), m_expense(std::move(expense)), m_companyId(companyId),
      m_form(CompanyExpenseForm::start(m_expense, Clock::instance().now().date()))
{
    setObjectName(QStringLiteral("companyExpenseFormScreen"));
    m_page = new ListPage(
        this, &m_language,
        {QStringLiteral("companyExpenseFormList"), kExpenseFormMaxWidth,
         QMargins(kExpenseFormPadding, kExpenseFormPadding, kExpenseFormPadding, kExpenseFormPadding), 12,
         ListPage::Follow::Theme},
        [this] { build(); }, [this] { return loadCategories(); },
        RecordsScope{&AccountDatabase::instance(),
                     std::nullopt,
                     {QStringLiteral("company_expense_categories"), QStringLiteral("boats")}},
        [this] {
        // This callback repeats both reads, while the reload callback passed before the scope
        // repeats only the categories.
        loadCategories();
        loadBoats();
        });
    // The first build() runs before either read has started; the two reads then run side by side,
    // neither waiting for the other.
    build();
    loadCategories();
    loadBoats();
}

// The form can already be usable while this is still true, because the boats may arrive after the
// categories.
bool CompanyExpenseFormScreen::isLoading() const
{
    return m_page->isLoading() || m_boatsState == Load::Loading;
}

QString CompanyExpenseFormScreen::text(const char* greek, const char* english) const
{
    return pickText(m_language, greek, english);
}

// A failed read is only logged here and leaves m_categories as it was; build() supplies the text
// for the failure.
QCoro::Task<> CompanyExpenseFormScreen::loadCategories()
{
    m_page->showLoading();
    QCoro::Task<bool> reading = m_page->read(
        CompanyExpensesLoad::categories(),
        [this](std::vector<CompanyCategory> categories) { m_categories = std::move(categories); },
        [](const std::exception& error) {
        debugLine(QStringLiteral("Company expense categories load error: ") + errorText(error));
        });
    co_await std::move(reading);
}

// Reads the boats outside ListPage, so a failure shows up in the boat field alone and the expense
// can still be saved. The state is not set back to Loading, so during a repeated read the boats
// already loaded stay on offer.
QCoro::Task<> CompanyExpenseFormScreen::loadBoats()
{
    ScreenGuard guard(this);
    try {
        QCoro::Task<QList<CompanyExpenseBoat>> reading = CompanyExpenseBoats::load();
        QList<CompanyExpenseBoat> boats = co_await std::move(reading);
        // The screen may have closed during the wait, so the guard comes before any member is
        // touched, here and in the handler below.
        if (!guard.ok())
            co_return;
        m_boats = std::move(boats);
        m_boatsState = Load::Loaded;
    } catch (const std::exception& error) {
        if (!guard.ok())
            co_return;
        debugLine(QStringLiteral("Company expense boats load error: ") + errorText(error));
        m_boatsState = Load::Failed;
    }
    // Only the boat part is rebuilt, which leaves the other fields, their cursor and their focus
    // alone. If the form is not on show, the call does nothing and build() picks up the new state
    // later.
    buildBoat();
}

// Creates the whole form anew from m_form and the loaded lists. It may run again at any time, even
// during a save, so no value may live only in a widget.
void CompanyExpenseFormScreen::build()
{
    const AppTheme theme = AppTheme::current();
    m_page->bar()->setTitle(isEditing() ? text("Επεξεργασία Εξόδου", "Edit Expense")
                                        : text("Νέο Εταιρικό Έξοδο", "New Company Expense"));
    // These pointers refer to widgets of the previous build. They are cleared before the content
    // check, so that if the form is not shown, the methods that test them find null instead of an
    // old widget.
    m_categoryField = m_titleField = m_amountField = nullptr;
    m_category = m_recurrence = nullptr;
    m_info = nullptr;
    m_subcategoryHost = m_boatHost = nullptr;
    m_dateButton = m_saveButton = nullptr;
    QVBoxLayout* column = m_page->column();
    QWidget* page = m_page->canvas();
    if (!m_page->showsContent(text("Δεν φορτώθηκαν οι κατηγορίες.", "Could not load categories.")))
        return;
    column->addWidget(plainLabel(text("Στοιχεία χρέωσης", "Expense details"), 19, 700, theme.scheme.onSurface, page));
    QLabel* intro = plainLabel(text("Καταχώρισε τη χρέωση. Τις πληρωμές θα τις προσθέσεις ξεχωριστά.",
                                    "Save the charge first. Payments are entered separately."),
                               14, 400, theme.scheme.onSurfaceVariant, page);
    intro->setWordWrap(true);
    column->addWidget(intro);

    auto* card = new QFrame(page);
    card->setObjectName(QStringLiteral("expenseFormCard"));
    card->setProperty("card", true);
    auto* fields = new QVBoxLayout(card);
    fields->setContentsMargins(16, 16, 16, 16);
    fields->setSpacing(14);
    fields->addWidget(categoryField(card));

    // The host keeps the subcategory's place in the card. buildSubcategory() can then swap its
    // content when the category changes, without touching the fields around it; the boat host
    // works the same way.
    m_subcategoryHost = new QWidget(card);
    m_subcategoryHost->setObjectName(QStringLiteral("expenseSubcategoryHost"));
    (new QVBoxLayout(m_subcategoryHost))->setContentsMargins(0, 0, 0, 0);
    fields->addWidget(m_subcategoryHost);
    buildSubcategory();

    m_boatHost = new QWidget(card);
    m_boatHost->setObjectName(QStringLiteral("expenseBoatHost"));
    (new QVBoxLayout(m_boatHost))->setContentsMargins(0, 0, 0, 0);
    fields->addWidget(m_boatHost);
    buildBoat();

    auto* title = new QLineEdit(m_form.title, card);
    title->setObjectName(QStringLiteral("expenseTitleField"));
    title->setMaxLength(120);
    // textEdited fires for the user's typing only, not for text set by code.
    connect(title, &QLineEdit::textEdited, this, [this](const QString& value) { m_form.title = value; });
    m_titleField = new CompanyFormField(QStringLiteral("expenseTitle"), text("Τίτλος *", "Title *"), title, card);
    fields->addWidget(m_titleField);

    QPlainTextEdit* description = companyNotesEdit("expenseDescriptionField", m_form.description, 2, card);
    // QPlainTextEdit has no signal limited to the user's edits and its textChanged carries no
    // text, so the handler reads the whole content back from the widget.
    connect(description, &QPlainTextEdit::textChanged, this,
            [this, description] { m_form.description = description->toPlainText(); });
    fields->addWidget(new CompanyFormField(QStringLiteral("expenseDescription"),
                                           text("Περιγραφή (προαιρετικά)", "Description (optional)"), description,
                                           card));

    auto* amount = new QLineEdit(m_form.amountText, card);
    amount->setObjectName(QStringLiteral("expenseAmountField"));
    // The example in the field is the one the help line gives in this language.
    amount->setPlaceholderText(text("125,50", "125.50"));
    amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The text is kept as typed, even when it is no valid amount yet; it is parsed on saving.
    connect(amount, &QLineEdit::textEdited, this, [this](const QString& value) { m_form.amountText = value; });
    m_amountField = new CompanyFormField(QStringLiteral("expenseAmount"), text("Ποσό (€) *", "Amount (€) *"), amount,
                                         card);
    m_amountField->setHelp(text("Π.χ. 125,50 — χωρίς διαχωριστικό χιλιάδων", "E.g. 125.50 — no thousands separator"));
    fields->addWidget(m_amountField);

    m_dateButton = new QPushButton(card);
    m_dateButton->setObjectName(QStringLiteral("expenseDateButton"));
    m_dateButton->setProperty("outlined", true);
    m_dateButton->setCursor(Qt::PointingHandCursor);
    m_dateButton->setIcon(companyPaymentSignIcon(CompanyPaymentSign::Calendar, 18, theme.scheme.primary));
    connect(m_dateButton, &QPushButton::clicked, this, [this] { chooseDate(); });
    auto* dateRow = new QWidget(card);
    auto* dateLayout = new QHBoxLayout(dateRow);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    dateLayout->addWidget(m_dateButton);
    dateLayout->addStretch(1);
    fields->addWidget(
        new CompanyFormField(QStringLiteral("expenseDate"), text("Ημερομηνία χρέωσης", "Expense date"), dateRow, card));
    // The form field wraps a row that holds the button, so the button is given its accessible name
    // directly; its own text is just the date.
    m_dateButton->setAccessibleName(text("Ημερομηνία χρέωσης", "Expense date"));
    showDate();

    m_recurrence = expenseFormCombo("expenseRecurrenceField", card);
    for (const ExpenseFormRecurrence& recurrence : kExpenseFormRecurrences)
        m_recurrence->addItem(pickText(m_language, recurrence.greek, recurrence.english),
                              QLatin1String(recurrence.code));
    // A stored code outside the list gives index -1 and shows no choice, but m_form keeps it until
    // the user picks another.
    m_recurrence->setCurrentIndex(m_recurrence->findData(m_form.recurrence));
    connect(m_recurrence, &QComboBox::activated, this, [this] {
        const QString code = m_recurrence->currentData().toString();
        m_form.recurrence = code.isEmpty() ? QStringLiteral("none") : code;
    });
    fields->addWidget(
        new CompanyFormField(QStringLiteral("expenseRecurrence"), text("Επανάληψη", "Recurrence"), m_recurrence, card));

    QPlainTextEdit* notes = companyNotesEdit("expenseNotesField", m_form.notes, 3, card);
    connect(notes, &QPlainTextEdit::textChanged, this, [this, notes] { m_form.notes = notes->toPlainText(); });
    fields->addWidget(new CompanyFormField(QStringLiteral("expenseNotes"), text("Σημειώσεις", "Notes"), notes, card));
    column->addWidget(card);

    m_saveButton = new QPushButton(buttonText(isEditing() ? text("Αποθήκευση Αλλαγών", "Save Changes")
                                                          : text("Αποθήκευση Εξόδου", "Save Expense")),
                                   page);
    m_saveButton->setObjectName(QStringLiteral("saveExpenseButton"));
    m_saveButton->setCursor(Qt::PointingHandCursor);
    m_saveButton->setMinimumHeight(44);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    column->addWidget(m_saveButton);
    column->addStretch(1);
    // The new widgets start out enabled. Applying the current state last locks them again if the
    // page was rebuilt during a save, and also gives the save button its icon.
    setSaving(m_saving);
}

// Builds the category combo box with its info button, and sets m_category, m_info and
// m_categoryField, the last of which save() needs for its message.
QWidget* CompanyExpenseFormScreen::categoryField(QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_category = expenseFormCombo("expenseCategoryField", row);
    m_category->setPlaceholderText(text("Επίλεξε κατηγορία", "Select a category"));
    // Only an edit passes the current code along, so a category that is no longer active stays
    // selectable there, while a new expense is offered active ones alone.
    for (const CompanyCategoryChoice& choice :
         companyOfferedCategories(m_categories, isEditing() ? m_form.categoryCode : std::nullopt, m_language))
        m_category->addItem(choice.label, choice.code);
    // Index -1 shows the placeholder, both when no category is chosen and when the chosen one is
    // not on offer.
    m_category->setCurrentIndex(m_form.categoryCode ? m_category->findData(*m_form.categoryCode) : -1);
    connect(m_category, &QComboBox::activated, this, [this] {
        const QString code = m_category->currentData().toString();
        // activated also fires when the user picks the entry already selected. Without this
        // return, that would drop the subcategory for no change.
        if (code.isEmpty() || code == m_form.categoryCode)
            return;
        // The order matters: the form takes the new category first, since the two calls after it
        // read the category from m_form.
        m_form.chooseCategory(code);
        buildSubcategory();
        refreshInfoButton();
    });
    layout->addWidget(m_category, 1);
    m_info = new QToolButton(row);
    m_info->setObjectName(QStringLiteral("expenseCategoryInfoButton"));
    m_info->setIcon(companyPaymentSignIcon(CompanyPaymentSign::Info, 22, theme.scheme.primary));
    m_info->setIconSize(QSize(22, 22));
    m_info->setAutoRaise(true);
    m_info->setCursor(Qt::PointingHandCursor);
    m_info->setToolTip(text("Τι περιλαμβάνει;", "What does this include?"));
    m_info->setAccessibleName(m_info->toolTip());
    connect(m_info, &QToolButton::clicked, this, [this] {
        if (m_form.categoryCode)
            CompanyCategoryInfoDialog::show(this, *m_form.categoryCode, m_language);
    });
    layout->addWidget(m_info);
    refreshInfoButton();
    m_categoryField = new CompanyFormField(QStringLiteral("expenseCategory"), text("Κατηγορία *", "Category *"), row,
                                           parent);
    m_category->setAccessibleName(text("Κατηγορία *", "Category *"));
    return m_categoryField;
}

// The button works only for a category that has a description in the current language. With no
// category chosen, the first test fails and no description is looked up.
void CompanyExpenseFormScreen::refreshInfoButton()
{
    if (m_info)
        m_info->setEnabled(m_form.categoryCode
                           && CompanyExpenseCategoryInfo::description(*m_form.categoryCode, m_language).has_value());
}

// Replaces the content of the subcategory host with the choices for the category in m_form. It
// runs on every build and after each change of category.
void CompanyExpenseFormScreen::buildSubcategory()
{
    if (!m_subcategoryHost)
        return;
    clearLayoutLater(m_subcategoryHost->layout());
    // One branch creates an empty vector, so the whole expression yields a temporary, which the
    // reference keeps alive until the method ends.
    const std::vector<CompanySubcategory>& list = m_form.categoryCode
        ? CompanyExpenseCategoryInfo::subcategories(*m_form.categoryCode)
        : std::vector<CompanySubcategory>();
    // A category without subcategories hides the host altogether, so no empty field is left in the
    // card.
    m_subcategoryHost->setVisible(!list.empty());
    if (list.empty())
        return;
    QComboBox* combo = expenseFormCombo("expenseSubcategoryField", m_subcategoryHost);
    combo->addItem(text("Χωρίς υποκατηγορία", "No subcategory"), QString());
    for (const CompanySubcategory& subcategory : list)
        combo->addItem(pickText(m_language, subcategory.greek, subcategory.english), QLatin1String(subcategory.code));
    // With no subcategory held, nothing is selected. The entry for none has an empty code, and
    // picking it clears the value in the form.
    combo->setCurrentIndex(m_form.subcategoryCode ? combo->findData(*m_form.subcategoryCode) : -1);
    // A combo box created during a save has missed setSaving(true), so it takes the state from
    // m_saving itself.
    combo->setEnabled(!m_saving);
    connect(combo, &QComboBox::activated, this, [this, combo] {
        const QString code = combo->currentData().toString();
        m_form.subcategoryCode = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
    });
    m_subcategoryHost->layout()->addWidget(
        new CompanyFormField(QStringLiteral("expenseSubcategory"),
                             text("Υποκατηγορία (προαιρετικά)", "Subcategory (optional)"), combo, m_subcategoryHost));
}

// Shows either a line about the loading state or the boat combo box. It is called by build() and
// again by loadBoats(), whichever order the two reads finish in.
void CompanyExpenseFormScreen::buildBoat()
{
    if (!m_boatHost)
        return;
    clearLayoutLater(m_boatHost->layout());
    const AppTheme theme = AppTheme::current();
    // The boat in m_form is left untouched here, so an expense edited while the boats are missing
    // is saved with the boat it had.
    if (m_boatsState != Load::Loaded) {
        QLabel* state = plainLabel(
            m_boatsState == Load::Loading ? text("Φόρτωση σκαφών...", "Loading boats...")
                                          : text("Δεν φορτώθηκαν τα σκάφη.", "Could not load boats."),
            13, 400, m_boatsState == Load::Loading ? theme.scheme.onSurfaceVariant : theme.scheme.error, m_boatHost);
        state->setObjectName(QStringLiteral("expenseBoatState"));
        m_boatHost->layout()->addWidget(state);
        return;
    }
    QComboBox* combo = expenseFormCombo("expenseBoatField", m_boatHost);
    combo->addItem(text("Γενικό εταιρικό έξοδο", "General company expense"), QString());
    for (const CompanyExpenseBoat& boat : m_boats)
        combo->addItem(boat.name, boat.uuid);
    // No boat is looked up as the empty string, which is the data of the general entry. A uuid
    // missing from the list gives -1, and as activated reports only the user's choices, setting
    // the index does not overwrite the stored boat.
    combo->setCurrentIndex(combo->findData(m_form.boatUuid.value_or(QString())));
    combo->setEnabled(!m_saving);
    connect(combo, &QComboBox::activated, this, [this, combo] {
        const QString uuid = combo->currentData().toString();
        m_form.boatUuid = uuid.isEmpty() ? std::nullopt : std::optional<QString>(uuid);
    });
    m_boatHost->layout()->addWidget(new CompanyFormField(QStringLiteral("expenseBoat"),
                                                         text("Αφορά σκάφος (προαιρετικά)", "Related boat (optional)"),
                                                         combo, m_boatHost));
}

void CompanyExpenseFormScreen::showDate()
{
    if (m_dateButton)
        m_dateButton->setText(buttonText(QStringLiteral("  ") + dateText(m_form.expenseDate)));
}

// Offers dates from 1 January 2000 to 1 January 2100. A dismissed dialog returns no date and keeps
// the old one.
QCoro::Task<> CompanyExpenseFormScreen::chooseDate()
{
    if (m_saving)
        co_return;
    ScreenGuard guard(this);
    QCoro::Task<std::optional<QDate>> picking = Dialogs::pickDate(
        this, text("Ημερομηνία χρέωσης", "Expense date"), m_form.expenseDate, QDate(2000, 1, 1), QDate(2100, 1, 1),
        QStringLiteral("OK"), text("Ακύρωση", "Cancel"));
    const std::optional<QDate> picked = co_await std::move(picking);
    if (!picked || !guard.ok())
        co_return;
    // The form is updated before the button, because showDate() takes its text from the form.
    m_form.expenseDate = *picked;
    showDate();
}

// Sets the flag and brings the widgets that exist into line with it. It is also called at the end
// of build(), with the value unchanged.
void CompanyExpenseFormScreen::setSaving(bool saving)
{
    m_saving = saving;
    m_page->bar()->setBackAllowed(!saving);
    // The combo boxes are looked up on each call because the subcategory and boat ones are
    // replaced while the form is open.
    for (QComboBox* combo : findChildren<QComboBox*>())
        combo->setEnabled(!saving);
    if (m_dateButton)
        m_dateButton->setEnabled(!saving);
    if (m_saveButton) {
        const AppTheme theme = AppTheme::current();
        m_saveButton->setEnabled(!saving);
        m_saveButton->setIcon(saving ? financeSignIcon(FinanceSign::Hourglass, 18, theme.scheme.onSurfaceVariant)
                                     : companyPaymentSignIcon(CompanyPaymentSign::Save, 18, theme.scheme.onPrimary));
    }
}

// Does nothing during a save, so a second click cannot write the expense twice. It also stops
// while the categories are loading or have failed, when the field pointers used below may be null.
QCoro::Task<> CompanyExpenseFormScreen::save()
{
    if (m_saving || m_page->isLoading() || m_page->hasFailed())
        co_return;
    const CompanyExpenseFormErrors errors = m_form.validate(m_language);
    // All three messages are set, empty ones included, so a field corrected since the last attempt
    // loses its old message.
    m_categoryField->setError(errors.category);
    m_titleField->setError(errors.title);
    m_amountField->setError(errors.amount);
    if (errors.any())
        co_return;
    // From here on the save uses this copy. The text fields are not disabled, so later typing
    // changes m_form but not what is written or returned to the caller.
    const CompanyExpenseFields fields = m_form.fields();
    // The error text captures the language by value and does not need the screen. The page is
    // closed with the saved fields as its result, the same type that the detail screen expects
    // from this form.
    QCoro::Task<> saving = companySaveAndClose(
        {this, [this](bool on) { setSaving(on); }, QStringLiteral("Company expense save failed: "),
         [language = m_language](const std::exception&) {
        return pickText(language, "Δεν ήταν δυνατή η αποθήκευση του εξόδου.", "Could not save the expense.");
         },
         [this, fields] { RootNavigator::of(this).popPage(this, QVariant::fromValue(fields)); }},
        [this, fields] { return store(fields); });
    co_await std::move(saving);
}

// The stored expense decides between update and create. Only a new expense is given m_companyId;
// an update goes by the uuid and does not pass a company. Exceptions are not caught here and reach
// the awaiting caller, which needs them to tell a failed save from a finished one.
QCoro::Task<> CompanyExpenseFormScreen::store(CompanyExpenseFields fields)
{
    AccountDatabase& records = AccountDatabase::instance();
    if (m_expense) {
        QCoro::Task<> updating = CompanyLedgerRecords::updateCompanyExpense(records, m_expense->uuid, fields);
        co_await std::move(updating);
    } else {
        QCoro::Task<QString> creating = CompanyLedgerRecords::createCompanyExpense(records, fields, m_companyId);
        co_await std::move(creating);
    }
}

} // namespace pelorin
