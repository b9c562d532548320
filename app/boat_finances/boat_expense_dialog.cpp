/*
 * Builds the page for one boat expense and returns the edited form with an optional receipt. Most
 * edits go straight from a widget into m_form, and save() checks that form and pops the page with
 * it. Handlers change members such as m_status, m_error and m_receipt first and then call
 * showState(), which brings the visible parts in line. Attaching a receipt runs attachReceipt()
 * and then extractReceipt(), which puts the reading into the form. The coroutines that work on the
 * page check a ScreenGuard after each await, because the page may have gone meanwhile.
 */
#include "app/boat_finances/boat_expense_dialog.h"

#include "app/core/construction_parent.h"
#include "app/core/clock.h"
#include "app/core/date_text.h"
#include "app/core/errors.h"
#include "app/core/file_picker.h"
#include "app/core/texts.h"
#include "app/finance/boat_expense_choices.h"
#include "app/finance/boat_expense_rules.h"
#include "app/finance/boat_finances_icons.h"
#include "app/finance/boat_finances_pieces.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/centred_list.h"
#include "app/ui/dialogs.h"
#include "app/ui/fleet_icons.h"
#include "app/ui/form_dialog.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/page_frame.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

// The reading status's warning colour beside the theme's: amber that stays readable.
QColor expenseAmber(const AppTheme& theme)
{
    return theme.isDark ? QColor(0xff, 0xcc, 0x80) : QColor(0xb2, 0x6a, 0x00);
}

// Ties a caption to its field. The accessible name is the same text as the caption, so a screen
// reader announces what is on screen. The field must exist before its label, which is why the
// callers below build the widget first.
QLabel* expenseFieldLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    QLabel* label = plainLabel(text, 13, 600, AppTheme::current().scheme.onSurfaceVariant, parent);
    label->setBuddy(buddy);
    buddy->setAccessibleName(text);
    return label;
}

} // namespace

QCoro::Task<std::optional<BoatExpenseDialog::Saved>>
BoatExpenseDialog::open(const QWidget* from, BoatExpenseForm form, bool canEdit, bool sharedBoat, QString language)
{
    RootNavigator& stack = RootNavigator::of(from);
    BoatExpenseDialog* page = nullptr;
    {
        // The scope object lives only for this block, so it covers the construction of the page
        // and has ended before pushForm() runs.
        const ConstructionParent::Scope placing(&stack);
        page = new BoatExpenseDialog(std::move(form), canEdit, sharedBoat, std::move(language));
    }
    QCoro::Task<std::optional<Saved>> shown = pushForm<Saved>(from, page);
    co_return co_await std::move(shown);
}

BoatExpenseDialog::BoatExpenseDialog(BoatExpenseForm form, bool canEdit, bool sharedBoat, QString language,
                                     QWidget* parent)
    : QWidget(parent), m_form(std::move(form)), m_canEdit(canEdit), m_sharedBoat(sharedBoat),
      m_language(std::move(language))
{
    setObjectName(QStringLiteral("boatExpenseDialog"));
    const AppTheme theme = AppTheme::current();
    const PageFrame frame = addPageFrame(this, 900, QMargins(16, 16, 16, 32));
    // A form that carries a row edits an existing expense; without one it records a new expense.
    frame.bar->setTitle(m_form.row ? pickText(m_language, "Επεξεργασία εξόδου σκάφους", "Edit boat expense")
                                   : pickText(m_language, "Νέο έξοδο σκάφους", "New boat expense"));
    QVBoxLayout* column = frame.list->column();
    QWidget* page = frame.list->widget();
    column->setSpacing(12);
    column->addWidget(
        plainLabel(pickText(m_language, "Στοιχεία εξόδου", "Expense details"), 20, 700, theme.scheme.onSurface, page));
    column->addWidget(plainLabel(pickText(m_language, "Καταχώρισε το έξοδο για το επιλεγμένο σκάφος.",
                                          "Record an expense for the selected boat."),
                                 14, 400, theme.scheme.onSurfaceVariant, page));
    column->addWidget(buildCard(page));
    m_errorText = plainLabel(QString(), 14, 600, theme.scheme.error, page);
    m_errorText->setObjectName(QStringLiteral("expenseError"));
    column->addWidget(m_errorText);
    // Without this button nothing here calls save(), so a read-only page hands back no Saved
    // value.
    if (m_canEdit) {
        auto* saveButton = new QPushButton(buttonText(pickText(m_language, "Αποθήκευση εξόδου", "Save expense")), page);
        saveButton->setObjectName(QStringLiteral("saveExpenseButton"));
        saveButton->setMinimumHeight(44);
        saveButton->setCursor(Qt::PointingHandCursor);
        connect(saveButton, &QPushButton::clicked, this, &BoatExpenseDialog::save);
        column->addWidget(saveButton);
    }
    column->addStretch(1);
    // This must come after buildCard(), since it uses the widgets made there and in the two row
    // builders. It also sets the first visibility, such as hiding the empty status and error
    // texts.
    showState();
}

QWidget* BoatExpenseDialog::buildCard(QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("expenseCard"));
    card->setProperty("card", true);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(6);

    m_category = new QComboBox(card);
    m_category->setObjectName(QStringLiteral("expenseCategory"));
    m_category->setPlaceholderText(pickText(m_language, "Διάλεξε κατηγορία", "Choose a category"));
    // The visible text follows the language, while the item data holds the value the form keeps.
    // Lookups and choices go by the data, so they work the same in both languages.
    for (const BoatExpenseChoices::Option& option : BoatExpenseChoices::categories())
        m_category->addItem(pickText(m_language, option.greek, option.english), option.value);
    // This entry's data is only a marker. The name the user types for it is kept separately, in
    // m_form.category.
    m_category->addItem(pickText(m_language, "Δική μου κατηγορία", "Custom category"),
                        BoatExpenseChoices::kCustomCategory);
    // Index -1 shows the placeholder. findData() gives -1 as well for a choice that is not in the
    // list.
    m_category->setCurrentIndex(m_form.categoryChoice.isEmpty() ? -1 : m_category->findData(m_form.categoryChoice));
    m_category->setEnabled(m_canEdit);
    // activated is sent only when the user picks an entry, so setting the index from code does not
    // run chooseCategory() and change the form.
    connect(m_category, &QComboBox::activated, this, &BoatExpenseDialog::chooseCategory);
    layout->addWidget(expenseFieldLabel(pickText(m_language, "Κατηγορία *", "Category *"), m_category, card));
    layout->addWidget(m_category);

    auto* type = new QComboBox(card);
    type->setObjectName(QStringLiteral("expenseDocumentType"));
    for (const BoatExpenseChoices::Option& option : BoatExpenseChoices::documentTypes())
        type->addItem(pickText(m_language, option.greek, option.english), option.value);
    // A stored type outside the list shows nothing chosen and is kept as it is.
    type->setCurrentIndex(type->findData(m_form.receiptType));
    type->setEnabled(m_canEdit);
    // The captured combo box is also the sender, so the pointer is valid whenever this lambda
    // runs.
    connect(type, &QComboBox::activated, this,
            [this, type](int index) { m_form.receiptType = type->itemData(index).toString(); });
    layout->addSpacing(6);
    layout->addWidget(expenseFieldLabel(pickText(m_language, "Τύπος παραστατικού", "Document type"), type, card));
    layout->addWidget(type);

    // Caption and field share one box, so showState() can hide both together. The gap above them
    // is the box's own top margin of 6; a spacing item in the outer layout would stay behind when
    // the box is hidden.
    m_customBox = new QWidget(card);
    auto* customLayout = new QVBoxLayout(m_customBox);
    customLayout->setContentsMargins(0, 6, 0, 0);
    customLayout->setSpacing(6);
    m_customCategory = new QLineEdit(m_form.category, m_customBox);
    m_customCategory->setObjectName(QStringLiteral("expenseCustomCategory"));
    m_customCategory->setEnabled(m_canEdit);
    // textEdited is sent for the user's typing but not for setText(), so chooseCategory() can
    // refresh the field without the text being written back into the form.
    connect(m_customCategory, &QLineEdit::textEdited, this, [this](const QString& text) { m_form.category = text; });
    customLayout->addWidget(expenseFieldLabel(pickText(m_language, "Δική μου κατηγορία *", "Custom category *"),
                                              m_customCategory, m_customBox));
    customLayout->addWidget(m_customCategory);
    layout->addWidget(m_customBox);

    m_title = new QLineEdit(m_form.title, card);
    m_title->setObjectName(QStringLiteral("expenseTitleField"));
    m_title->setEnabled(m_canEdit);
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString& text) { m_form.title = text; });
    layout->addSpacing(6);
    layout->addWidget(expenseFieldLabel(pickText(m_language, "Τίτλος *", "Title *"), m_title, card));
    layout->addWidget(m_title);

    m_amount = new QLineEdit(m_form.amount, card);
    m_amount->setObjectName(QStringLiteral("expenseAmountField"));
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_amount->setEnabled(m_canEdit);
    // The amount stays in the form exactly as typed; this page makes no number of it.
    connect(m_amount, &QLineEdit::textEdited, this, [this](const QString& text) { m_form.amount = text; });
    layout->addSpacing(6);
    layout->addWidget(expenseFieldLabel(pickText(m_language, "Ποσό (€) *", "Amount (€) *"), m_amount, card));
    layout->addWidget(m_amount);
    layout->addWidget(plainLabel(
        pickText(m_language, "π.χ. 125,50 — χωρίς διαχωριστικό χιλιάδων", "e.g. 125.50 — no thousands separator"), 12,
        400, theme.scheme.onSurfaceVariant, card));

    layout->addSpacing(6);
    layout->addWidget(buildDateRow(card));
    layout->addSpacing(6);
    layout->addWidget(buildReceiptRows(card));

    auto* notes = new QPlainTextEdit(m_form.notes, card);
    notes->setObjectName(QStringLiteral("expenseNotesField"));
    // Tab moves on to the next field instead of putting a tab character into the notes.
    notes->setTabChangesFocus(true);
    notes->setEnabled(m_canEdit);
    // Room for three lines plus 20 pixels for frame and margins: a line spacing of 17 gives 17 * 3
    // + 20 = 71.
    notes->setFixedHeight(QFontMetrics(notes->font()).lineSpacing() * 3 + 20);
    // QPlainTextEdit has no signal for typed edits alone, and textChanged carries no text, so the
    // lambda reads the whole text from the widget. The stored notes are set before the connection
    // and do not trigger it.
    connect(notes, &QPlainTextEdit::textChanged, this, [this, notes] { m_form.notes = notes->toPlainText(); });
    layout->addSpacing(6);
    layout->addWidget(expenseFieldLabel(pickText(m_language, "Σημειώσεις", "Notes"), notes, card));
    layout->addWidget(notes);
    return card;
}

QWidget* BoatExpenseDialog::buildDateRow(QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    // Open also when the form is read-only: the picker only shows the date then.
    auto* row = new QPushButton(parent);
    row->setObjectName(QStringLiteral("expenseDateRow"));
    row->setProperty("outlined", true);
    row->setCursor(Qt::PointingHandCursor);
    // A QPushButton takes its size hint from its own text and icon and not from a layout inside
    // it, so the height for the icon and two lines of text has to be given here.
    row->setMinimumHeight(56);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 6, 14, 6);
    auto* icon = new QLabel(row);
    icon->setPixmap(financeSignPixmap(FinanceSign::Calendar, 22, theme.scheme.primary, devicePixelRatioF()));
    layout->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(plainLabel(pickText(m_language, "Ημερομηνία εξόδου", "Expense date"), 12, 400,
                                theme.scheme.onSurfaceVariant, row));
    // The label gets a display version of the date, while the form keeps its stored text.
    m_dateText = plainLabel(storedDateText(m_form.expenseDate), 15, 600, theme.scheme.onSurface, row);
    m_dateText->setObjectName(QStringLiteral("expenseDateText"));
    texts->addWidget(m_dateText);
    layout->addLayout(texts, 1);
    // Mouse events pass through the labels to the button, so the whole row acts as one click
    // target. The loop has to follow the creation of the labels, as findChildren() returns only
    // those that exist by then.
    for (QLabel* label : row->findChildren<QLabel*>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A QCoro task starts at once and runs on after the returned object is dropped. Nobody waits
    // for it here, so the coroutine itself has to notice when the page has gone.
    connect(row, &QPushButton::clicked, this, [this] { pickExpenseDate(); });
    return row;
}

QWidget* BoatExpenseDialog::buildReceiptRows(QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    // The leading space in the text sets it a little apart from the icon.
    m_attach = new QPushButton(
        financeSignIcon(FinanceSign::Receipt, 20, theme.scheme.primary),
        buttonText(QStringLiteral(" ")
                   + pickText(m_language, "Σάρωση / Επισύναψη παραστατικού", "Scan / Attach receipt")),
        box);
    m_attach->setObjectName(QStringLiteral("attachReceiptButton"));
    m_attach->setProperty("outlined", true);
    m_attach->setCursor(Qt::PointingHandCursor);
    m_attach->setMinimumHeight(44);
    connect(m_attach, &QPushButton::clicked, this, [this] { attachReceipt(); });
    layout->addWidget(m_attach);

    m_readingRow = new QWidget(box);
    m_readingRow->setObjectName(QStringLiteral("readingReceipt"));
    auto* reading = new QHBoxLayout(m_readingRow);
    reading->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new QProgressBar(m_readingRow);
    // Equal minimum and maximum turn the bar into a busy indicator, as the reading reports no
    // progress.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(48, 6);
    reading->addWidget(spinner);
    reading->addWidget(plainLabel(pickText(m_language, "Ανάγνωση παραστατικού...", "Reading receipt..."), 13, 400,
                                  theme.scheme.onSurfaceVariant, m_readingRow),
                       1);
    layout->addWidget(m_readingRow);

    // The frame, icon and text get their colours and content in showState(), because these depend
    // on whether the status is a warning.
    m_statusBox = new QFrame(box);
    m_statusBox->setObjectName(QStringLiteral("receiptStatus"));
    auto* status = new QHBoxLayout(m_statusBox);
    status->setContentsMargins(12, 10, 12, 10);
    m_statusIcon = new QLabel(m_statusBox);
    status->addWidget(m_statusIcon, 0, Qt::AlignTop);
    m_statusText = plainLabel(QString(), 13, 500, theme.scheme.onSurface, m_statusBox);
    m_statusText->setObjectName(QStringLiteral("receiptStatusText"));
    status->addWidget(m_statusText, 1);
    layout->addWidget(m_statusBox);

    m_attachedRow = new QFrame(box);
    m_attachedRow->setObjectName(QStringLiteral("attachedReceipt"));
    // The selector names this one frame, so the background and rounded corners do not spread to
    // the widgets inside it.
    m_attachedRow->setStyleSheet(QStringLiteral("QFrame#attachedReceipt { background: %1; border-radius: 10px; }")
                                     .arg(theme.scheme.surfaceContainerHigh.name()));
    auto* attached = new QHBoxLayout(m_attachedRow);
    attached->setContentsMargins(12, 8, 8, 8);
    auto* clip = new QLabel(m_attachedRow);
    clip->setPixmap(nauticalPixmap(NauticalIcon::Description, 22, theme.scheme.primary, devicePixelRatioF()));
    attached->addWidget(clip);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    m_attachedName = plainLabel(QString(), 14, 600, theme.scheme.onSurface, m_attachedRow);
    m_attachedName->setObjectName(QStringLiteral("attachedReceiptName"));
    names->addWidget(m_attachedName);
    names->addWidget(
        plainLabel(pickText(m_language, "Θα ανέβει στο Drive με την αποθήκευση", "Uploads to Drive when saved"), 12,
                   400, theme.scheme.onSurfaceVariant, m_attachedRow));
    attached->addLayout(names, 1);
    auto* remove = new QToolButton(m_attachedRow);
    remove->setObjectName(QStringLiteral("removeReceiptButton"));
    remove->setIcon(nauticalIcon(NauticalIcon::Close, 20, theme.scheme.onSurfaceVariant));
    remove->setToolTip(pickText(m_language, "Αφαίρεση", "Remove"));
    remove->setAutoRaise(true);
    remove->setCursor(Qt::PointingHandCursor);
    connect(remove, &QToolButton::clicked, this, &BoatExpenseDialog::removeReceipt);
    attached->addWidget(remove);
    layout->addWidget(m_attachedRow);
    return box;
}

void BoatExpenseDialog::chooseCategory(int index)
{
    // The form decides what a new choice does to its category text; the field is then refreshed
    // from the form, and showState() shows or hides it.
    m_form.chooseCategory(m_category->itemData(index).toString());
    m_customCategory->setText(m_form.category);
    showState();
}

// Derives the changing parts of the page from the members on every call, so it can be called after
// any change and repeated without harm. It changes no member value itself.
void BoatExpenseDialog::showState()
{
    const AppTheme theme = AppTheme::current();
    m_customBox->setVisible(m_form.categoryChoice == BoatExpenseChoices::kCustomCategory);
    m_dateText->setText(storedDateText(m_form.expenseDate));
    // The button stays off from opening the picker until the reading ends, so a second pick cannot
    // replace the receipt in between. A shared boat does not disable it: the click is what brings
    // up the explanation in attachReceipt().
    m_attach->setEnabled(m_canEdit && !m_picking && !m_reading);
    m_readingRow->setVisible(m_reading);
    m_statusBox->setVisible(!m_status.isEmpty());
    const QColor accent = m_statusWarning ? expenseAmber(theme) : financeGreen(theme);
    QColor fill = accent;
    // An alpha of 36 out of 255 leaves a tint of about 14 percent. The fill has to be written as
    // HexArgb, because the plain name() used for the border leaves the alpha out.
    fill.setAlpha(36);
    m_statusBox->setStyleSheet(
        QStringLiteral("QFrame#receiptStatus { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(fill.name(QColor::HexArgb), accent.name()));
    m_statusIcon->setPixmap(m_statusWarning
                                ? fleetPixmap(FleetIcon::Info, 20, accent, devicePixelRatioF())
                                : nauticalPixmap(NauticalIcon::CheckCircle, 20, accent, devicePixelRatioF()));
    m_statusText->setText(m_status);
    // The remove button sits in this row, so it is on offer only while a receipt is attached.
    m_attachedRow->setVisible(m_receipt.has_value());
    m_attachedName->setText(m_receipt ? m_receipt->name : QString());
    m_errorText->setVisible(!m_error.isEmpty());
    m_errorText->setText(m_error);
}

QCoro::Task<> BoatExpenseDialog::pickExpenseDate()
{
    ScreenGuard guard(this);
    // A date text that cannot be read opens the picker on today's date instead.
    const std::optional<QDate> typed = BoatExpenseRules::readDate(m_form.expenseDate);
    QCoro::Task<std::optional<QDate>> picking = Dialogs::pickDate(
        this, pickText(m_language, "Ημερομηνία εξόδου", "Expense date"), typed.value_or(Clock::instance().now().date()),
        QDate(2000, 1, 1), QDate(2100, 1, 1), pickText(m_language, "OK", "OK"),
        pickText(m_language, "Ακύρωση", "Cancel"));
    const std::optional<QDate> picked = co_await std::move(picking);
    // A cancelled picker leaves the date as it was. The guard is asked before any member is
    // touched.
    if (!picked || !guard.ok())
        co_return;
    // The form takes the date as year, month and day: 5 March 2024 becomes "2024-03-05".
    m_form.expenseDate = picked->toString(QStringLiteral("yyyy-MM-dd"));
    showState();
}

QCoro::Task<> BoatExpenseDialog::attachReceipt()
{
    ScreenGuard guard(this);
    if (m_sharedBoat) {
        // The receipt would land in the member's own drive and the shared boat keeps no record.
        m_status = pickText(m_language, "Παραστατικά επισυνάπτονται μόνο σε δικά σου σκάφη.",
                            "Receipts can be attached only to your own boats.");
        m_statusWarning = true;
        showState();
        co_return;
    }
    // Set and shown before the first await, so the button is already disabled while the picker is
    // open.
    m_picking = true;
    showState();
    bool attached = false;
    try {
        QCoro::Task<std::optional<QString>> picking = FilePicker::pickFile(
            {QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")},
            QStringLiteral("receipts"));
        const std::optional<QString> path = co_await std::move(picking);
        // If the page has gone, the coroutine ends without resetting m_picking, since the members
        // may no longer exist.
        if (!guard.ok())
            co_return;
        if (path) {
            // The returned value is not used here; the call comes first because a throw skips the
            // lines below, so a receipt attached earlier stays in place.
            BoatExpenseService::readReceiptFile(*path);
            m_receipt = BoatExpenseReceipt{*path, QFileInfo(*path).fileName()};
            m_error.clear();
            m_status.clear();
            // Set only after a file was accepted. A cancelled picker leaves the flag false, and
            // the earlier receipt and its status stay on the page.
            attached = true;
        }
    } catch (const std::exception& error) {
        if (!guard.ok())
            co_return;
        // The message stays until the next accepted file or reading clears it, or save() replaces
        // it.
        m_error = errorText(error, m_language);
    }
    if (attached) {
        QCoro::Task<> reading = extractReceipt();
        co_await std::move(reading);
        if (!guard.ok())
            co_return;
    }
    // Reached after a reading, a cancelled picker and a caught error alike, so the attach button
    // comes back in each of these cases.
    m_picking = false;
    showState();
}

// m_receipt must hold a value on entry, as it is dereferenced without a test; attachReceipt() sets
// it just before the call.
QCoro::Task<> BoatExpenseDialog::extractReceipt()
{
    ScreenGuard guard(this);
    m_reading = true;
    // Messages about an earlier file go before the new reading starts, so they cannot be taken for
    // its result.
    m_error.clear();
    m_status.clear();
    showState();
    QCoro::Task<BoatExpenseRules::ReceiptReading> reading = BoatExpenseService::extractReceipt(*m_receipt, m_language);
    const BoatExpenseRules::ReceiptReading result = co_await std::move(reading);
    if (!guard.ok())
        co_return;
    BoatExpenseRules::applyReading(m_form, result);
    // setText() does not send textEdited, so the title and amount must be in the form first and
    // are only displayed here. The date needs no line of its own, because showState() takes it
    // from the form.
    m_title->setText(m_form.title);
    m_amount->setText(m_form.amount);
    m_status = result.message;
    m_statusWarning = result.warning;
    // Hides the busy row. The attach button stays disabled a moment longer, until attachReceipt()
    // clears m_picking.
    m_reading = false;
    showState();
}

// The status describes the removed file and goes with it. Values that a reading has put into the
// form stay, and so does any error text.
void BoatExpenseDialog::removeReceipt()
{
    m_receipt.reset();
    m_status.clear();
    showState();
}

void BoatExpenseDialog::save()
{
    // A form that does not pass keeps the page open with its entries intact and shows the error
    // text above the button.
    if (!BoatExpenseRules::canSave(m_form)) {
        m_error = BoatExpenseRules::checkFieldsText(m_language);
        showState();
        return;
    }
    // The result holds copies of the form and the optional receipt, so it does not depend on the
    // page after the pop. The type wrapped here is the one open() names in pushForm<Saved>(), and
    // the two have to change together.
    RootNavigator::of(this).popPage(this, QVariant::fromValue(Saved{m_form, m_receipt}));
}

} // namespace pelorin
