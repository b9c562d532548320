/*
 * Edits one income or expense entry in a modal form, or starts a new one. The constructor fills
 * the widgets from the entry or from defaults, and the chosen type decides which categories are
 * offered. The date lives in m_date, and the button only displays it. save() turns the widgets
 * into a PersonalEntry and closes the overlay with it, which is how ask() gets its result; closing
 * by Cancel gives nothing.
 */
#include "app/personal_finances/personal_entry_dialog.h"

#include "app/core/clock.h"
#include "app/core/iso_timestamp.h"
#include "app/core/money.h"
#include "app/core/texts.h"
#include "app/finance/personal_finance_icons.h"
#include "app/personal_finances/personal_finance_categories.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/dialogs.h"
#include "app/ui/field_message.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

QCoro::Task<std::optional<PersonalEntry>>
PersonalEntryDialog::ask(QWidget* over, std::optional<PersonalFinanceEntry> entry, QString language)
{
    auto* dialog = new PersonalEntryDialog(entry, language);
    QCoro::Task<std::optional<PersonalEntry>> shown = presentForm<PersonalEntry>(over, dialog, 480);
    co_return co_await std::move(shown);
}

// Without an entry, start is only a placeholder: the fields test entry itself, so a new amount is
// blank and not a zero. The order of the steps matters, as fillCategories() reads m_type and
// showDate() needs both m_date and the button.
PersonalEntryDialog::PersonalEntryDialog(const std::optional<PersonalFinanceEntry>& entry, const QString& language)
    : m_language(language)
{
    setObjectName(QStringLiteral("personalEntryDialog"));
    const AppTheme theme = AppTheme::current();
    const PersonalFinanceEntry start = entry.value_or(PersonalFinanceEntry());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(8);
    QLabel* title = plainLabel(entry ? pickText(language, "Επεξεργασία", "Edit entry")
                                     : pickText(language, "Νέα καταχώριση", "New entry"),
                               20, 600, theme.scheme.onSurface, this);
    title->setObjectName(QStringLiteral("personalDialogTitle"));
    layout->addWidget(title);

    // Adds a caption above its widget and uses the same text as the accessible name, so a screen
    // reader announces the field by it.
    const auto addLabel = [&](const char* greek, const char* english, QWidget* buddy) {
        QLabel* label = plainLabel(pickText(language, greek, english), 12, 400, theme.scheme.onSurfaceVariant, this);
        label->setBuddy(buddy);
        buddy->setAccessibleName(label->text());
        layout->addWidget(label);
        layout->addWidget(buddy);
    };

    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("personalTypeField"));
    // The item data holds the code that is compared and saved, so the visible text can follow the
    // language.
    m_type->addItem(pickText(language, "Έσοδο", "Income"), QStringLiteral("income"));
    m_type->addItem(pickText(language, "Έξοδο", "Expense"), QStringLiteral("expense"));
    const QString type = entry ? start.type : QStringLiteral("expense");
    // The indexes follow the order of the two addItem calls. A stored type other than income is
    // shown as an expense.
    m_type->setCurrentIndex(type == QLatin1String("income") ? 0 : 1);
    addLabel("Τύπος", "Type", m_type);

    m_amount = new QLineEdit(entry ? Money::fromCents(start.amountCents).plainText() : QString(), this);
    m_amount->setObjectName(QStringLiteral("personalAmountField"));
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    addLabel("Ποσό (€)", "Amount (€)", m_amount);

    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("personalCategoryField"));
    addLabel("Κατηγορία", "Category", m_category);
    // The type is already set here, so the stored category is looked up among the keys of its own
    // kind. Groceries fits the expense a new entry starts as.
    fillCategories(entry ? start.category : QStringLiteral("Groceries"));
    // Picking the other kind starts its categories over, whatever was chosen before.
    connect(m_type, &QComboBox::activated, this, [this] {
        fillCategories(personalDefaultCategory(m_type->currentData().toString() == QLatin1String("income")));
    });

    // A stored date that cannot be read falls back to today, as does a new entry, so m_date has a
    // value before showDate() and save() use it.
    const std::optional<IsoTimestamp> stored = entry ? IsoTimestamp::tryParse(start.entryDate) : std::nullopt;
    m_date = stored && stored->isValid() ? stored->dateTime().date() : Clock::instance().now().date();
    m_dateButton = new QPushButton(this);
    m_dateButton->setObjectName(QStringLiteral("personalDateButton"));
    m_dateButton->setProperty("outlined", true);
    m_dateButton->setIcon(personalSignIcon(PersonalSign::Calendar, 18, theme.scheme.primary));
    connect(m_dateButton, &QPushButton::clicked, this, [this] { pickDate(); });
    layout->addSpacing(4);
    layout->addWidget(m_dateButton, 0, Qt::AlignLeft);
    showDate();

    m_note = new QPlainTextEdit(entry ? start.note : QString(), this);
    m_note->setObjectName(QStringLiteral("personalNoteField"));
    m_note->setTabChangesFocus(true);
    const QFontMetrics metrics(m_note->font());
    // Two lines of text plus 18 pixels: a line spacing of 17 gives 52.
    m_note->setFixedHeight(metrics.lineSpacing() * 2 + 18);
    addLabel("Σημείωση", "Note", m_note);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(buttonText(pickText(language, "Ακύρωση", "Cancel")), this);
    cancel->setObjectName(QStringLiteral("personalCancelButton"));
    cancel->setProperty("outlined", true);
    connect(cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    buttons->addWidget(cancel);
    auto* saveButton = new QPushButton(buttonText(pickText(language, "Αποθήκευση", "Save")), this);
    saveButton->setObjectName(QStringLiteral("personalSaveButton"));
    // Outside a QDialog push buttons are not auto-default; setting it lets Return press Save while
    // the button has the focus.
    saveButton->setAutoDefault(true);
    connect(saveButton, &QPushButton::clicked, this, &PersonalEntryDialog::save);
    buttons->addWidget(saveButton);
    layout->addSpacing(8);
    layout->addLayout(buttons);
}

QSize PersonalEntryDialog::sizeHint() const
{
    // Wide enough for the longest category name; a narrower window narrows the dialog.
    return QWidget::sizeHint().expandedTo(QSize(440, 0));
}

// Refills the list for the type now chosen and selects the given key. For an expense stored as
// "Boat", which is no key, the list starts with "Boat" and goes on with Groceries, Housing and the
// rest.
void PersonalEntryDialog::fillCategories(const QString& selected)
{
    const bool income = m_type->currentData().toString() == QLatin1String("income");
    const QStringList keys = personalCategoryKeys(income);
    m_category->clear();
    // A stored category of no key of this kind stays offered, first and as it stands, so an
    // edit of the amount alone keeps it.
    if (!keys.contains(selected))
        m_category->addItem(selected, selected);
    for (const QString& key : keys)
        m_category->addItem(personalCategoryName(key, m_language), key);
    // The search goes by the key in the item data and not by the translated name. It finds a
    // match, because selected is either one of the keys or was added above.
    m_category->setCurrentIndex(m_category->findData(selected));
}

// Has to be called after each change of m_date, as the button does not follow it by itself. 5
// March 2024 reads 05/03/2024.
void PersonalEntryDialog::showDate()
{
    m_dateButton->setText(buttonText(QStringLiteral("  ") + m_date.toString(QStringLiteral("dd/MM/yyyy"))));
}

// Opens the picker at the current date, limited to 1 January 2000 through 1 January 2100, and
// waits for the answer.
QCoro::Task<> PersonalEntryDialog::pickDate()
{
    ScreenGuard guard(this);
    QCoro::Task<std::optional<QDate>> picking = Dialogs::pickDate(
        this, pickText(m_language, "Ημερομηνία", "Date"), m_date, QDate(2000, 1, 1), QDate(2100, 1, 1),
        pickText(m_language, "OK", "OK"), pickText(m_language, "Ακύρωση", "Cancel"));
    const std::optional<QDate> picked = co_await std::move(picking);
    // A cancelled picker leaves the date as it was. The guard covers a dialog destroyed during the
    // wait, when m_date could no longer be written.
    if (!picked || !guard.ok())
        co_return;
    m_date = *picked;
    showDate();
}

// Only the amount can stop a save; the type, category and date come from widgets that already hold
// a choice, and the note may be empty.
void PersonalEntryDialog::save()
{
    const std::optional<qint64> cents = personalAmountCents(m_amount->text());
    const QString problem = cents ? QString()
                                  : pickText(m_language, "Δώσε έγκυρο θετικό ποσό.", "Enter a valid positive amount.");
    // An empty problem means that cents holds a value. The return in this branch is what allows
    // *cents to be read below.
    if (!showFieldProblems(problem.isEmpty() ? FieldProblems() : FieldProblems{{QStringLiteral("amount"), problem}},
                           {{QStringLiteral("amount"), m_amount}})) {
        TransientBar::show(this, problem);
        return;
    }
    // The date is written year first with leading zeros, so 5 March 2024 is saved as 2024-03-05,
    // whatever the language. The note loses the blanks at both ends.
    const PersonalEntry saved{QString::asprintf("%04d-%02d-%02d", m_date.year(), m_date.month(), m_date.day()),
                              m_type->currentData().toString(), m_category->currentData().toString(), *cents,
                              m_note->toPlainText().trimmed()};
    ModalOverlay::close(this, QVariant::fromValue(saved));
}

} // namespace pelorin
