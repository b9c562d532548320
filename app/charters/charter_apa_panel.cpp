/*
 * Shows a charter's APA ledger and lets an editor set the agreed amount, add entries and delete
 * them. reload() reads the entries into m_entries and showLedger() redraws the settlement, figures
 * and cards from them. The writes go through writeChange() and do not touch m_entries: the watch
 * on the APA table calls reload() when the stored rows change. The actions are coroutines, and
 * each holds a ScreenGuard because the panel may be closed while it waits; after a wait, members
 * are used only once the guard agrees.
 */
#include "app/charters/charter_apa_panel.h"

#include "app/charters/charter_apa_entry_card.h"
#include "app/charters/charter_apa_statement.h"
#include "app/charters/charter_records.h"
#include "app/core/clock.h"
#include "app/core/errors.h"
#include "app/core/printing.h"
#include "app/core/texts.h"
#include "app/finance/boat_finances_icons.h"
#include "app/finance/finance_columns_grid.h"
#include "app/store/records_watch.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/dialogs.h"
#include "app/ui/loading_body.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

QLabel* apaPanelHeading(const QString& text, QWidget* parent)
{
    return plainLabel(text, 16, 700, AppTheme::current().scheme.onSurface, parent);
}

// A field with its label above it.
QWidget* apaPanelField(const QString& label, QWidget* field, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QLabel* caption = plainLabel(label, 13, 600, AppTheme::current().scheme.onSurfaceVariant, box);
    // The buddy lets a click on the caption or its shortcut reach the field.
    caption->setBuddy(field);
    field->setAccessibleName(label);
    column->addWidget(caption);
    // The box owns the field from here on, so hiding the box hides caption and field together, as
    // the form does with the category.
    field->setParent(box);
    column->addWidget(field);
    return box;
}

QLineEdit* apaPanelLineEdit(const QString& objectName, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setMinimumHeight(36);
    return edit;
}

QPushButton* apaPanelButton(const QString& objectName, const QString& text, bool filled, QWidget* parent)
{
    const AppTheme theme = AppTheme::current();
    auto* button = new QPushButton(buttonText(text), parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(40);
    // Only the filled style has disabled colours: it is the one worn by Save and Add, which are
    // disabled while their write runs.
    button->setStyleSheet(
        filled
            ? QStringLiteral(
                  "QPushButton { background: %1; color: %2; border: none; border-radius: 10px; font-weight: 600; padding: 0 16px; }"
                  "QPushButton:disabled { background: %3; color: %4; }")
                  .arg(theme.scheme.primary.name(), theme.scheme.onPrimary.name(),
                       theme.scheme.surfaceContainerHighest.name(), theme.scheme.onSurfaceVariant.name())
            : QStringLiteral(
                  "QPushButton { background: transparent; color: %1; border: 1px solid %2; border-radius: 10px; "
                  "font-weight: 600; padding: 0 16px; }")
                  .arg(theme.scheme.primary.name(), theme.scheme.outline.name()));
    return button;
}

} // namespace

CharterApaPanel::CharterApaPanel(AccountDatabase& records, Inputs inputs, QWidget* parent)
    : QWidget(parent), m_records(records), m_in(std::move(inputs))
{
    setObjectName(QStringLiteral("charterApaPanel"));
    m_form.charterUuid = m_in.charterUuid;
    // New entries start with today's date, taken from the app's Clock.
    m_form.date = Clock::instance().now().date();
    const QString& lang = m_in.language;
    const AppTheme theme = AppTheme::current();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_progress = buildLoadingBody(this);
    m_progress->setObjectName(QStringLiteral("apaLoading"));
    m_progress->setMinimumHeight(200);
    outer->addWidget(m_progress);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("apaContent"));
    // The content stays hidden until a first load succeeds; until then m_progress or the failure
    // message stands in its place.
    m_content->hide();
    outer->addWidget(m_content);

    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(apaPanelHeading(pickText(lang, "Αρχικό APA (€)", "Initial APA (€)"), m_content));
    column->addWidget(buildAgreedRow(m_content));

    auto* settlement = new QFrame(m_content);
    m_settlementCard = settlement;
    settlement->setObjectName(QStringLiteral("apaSettlementCard"));
    auto* settlementColumn = new QVBoxLayout(settlement);
    settlementColumn->setContentsMargins(16, 12, 16, 12);
    settlementColumn->setSpacing(4);
    m_settlementLabel = plainLabel(QString(), 14, 600, theme.scheme.onSurface, settlement);
    m_settlementLabel->setObjectName(QStringLiteral("apaSettlementLabel"));
    settlementColumn->addWidget(m_settlementLabel);
    m_settlementAmount = plainLabel(QString(), 28, 700, theme.scheme.onSurface, settlement);
    m_settlementAmount->setObjectName(QStringLiteral("apaSettlementAmount"));
    settlementColumn->addWidget(m_settlementAmount);
    column->addWidget(settlement);

    auto* figures = new QWidget(m_content);
    figures->setObjectName(QStringLiteral("apaFigures"));
    m_figures = new QVBoxLayout(figures);
    m_figures->setContentsMargins(0, 0, 0, 0);
    column->addWidget(figures);

    // Without edit rights the form's widgets are never built and their pointers are not to be
    // used; add() returns before it reaches them.
    if (m_in.canEdit)
        column->addWidget(buildForm(m_content));

    column->addSpacing(4);
    column->addWidget(apaPanelHeading(pickText(lang, "Κινήσεις APA", "APA transactions"), m_content));
    auto* cards = new QWidget(m_content);
    cards->setObjectName(QStringLiteral("apaEntries"));
    m_cards = new QVBoxLayout(cards);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(8);
    column->addWidget(cards);

    QPushButton* exportButton = apaPanelButton(QStringLiteral("apaExportPdf"),
                                               pickText(lang, "Εξαγωγή PDF εκκαθάρισης", "Export APA statement PDF"),
                                               false, m_content);
    exportButton->setIcon(financeSignIcon(FinanceSign::Receipt, 18, theme.scheme.primary));
    connect(exportButton, &QPushButton::clicked, this, [this] { exportPdf(); });
    column->addWidget(exportButton, 0, Qt::AlignLeft);

    // The ledger follows every write of the charter's APA, this panel's own included.
    new RecordsWatch(
        RecordsScope{&m_records, std::nullopt, {QStringLiteral("boat_charter_apa")}}, [this] { reload(); }, this);
    // This comes last because the task starts running at once, and its end fills the widgets built
    // above.
    reload();
}

QWidget* CharterApaPanel::buildAgreedRow(QWidget* parent)
{
    const QString& lang = m_in.language;
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* field = new QWidget(row);
    auto* fieldRow = new QHBoxLayout(field);
    fieldRow->setContentsMargins(0, 0, 0, 0);
    fieldRow->setSpacing(6);
    fieldRow->addWidget(plainLabel(QStringLiteral("€"), 15, 600, AppTheme::current().scheme.onSurfaceVariant, field));
    m_agreed = apaPanelLineEdit(QStringLiteral("apaAgreedAmount"), field);
    m_agreed->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Without edit rights the amount still shows, but cannot be changed.
    m_agreed->setEnabled(m_in.canEdit);
    fieldRow->addWidget(m_agreed, 1);
    layout->addWidget(apaPanelField(pickText(lang, "Συμφωνημένο ποσό", "Agreed amount"), field, row), 1);
    if (m_in.canEdit) {
        // Enter in the field and the button take the same path, and m_saving keeps them from
        // running twice. m_save exists only in this branch.
        connect(m_agreed, &QLineEdit::returnPressed, this, [this] { saveInitialApa(); });
        m_save = apaPanelButton(QStringLiteral("apaSaveAgreed"), pickText(lang, "Αποθήκευση", "Save"), true, row);
        connect(m_save, &QPushButton::clicked, this, [this] { saveInitialApa(); });
        layout->addWidget(m_save, 0, Qt::AlignBottom);
    }
    return row;
}

QWidget* CharterApaPanel::buildForm(QWidget* parent)
{
    const QString& lang = m_in.language;
    const AppTheme theme = AppTheme::current();
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("apaNewEntry"));
    card->setStyleSheet(
        QStringLiteral("QFrame#apaNewEntry { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(theme.scheme.surfaceContainerLow.name(), theme.scheme.outlineVariant.name()));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(10);
    column->addWidget(apaPanelHeading(pickText(lang, "Νέα κίνηση APA", "New APA entry"), card));

    auto* choices = new QHBoxLayout;
    choices->setSpacing(12);
    m_type = new QComboBox(card);
    m_type->setObjectName(QStringLiteral("apaEntryType"));
    // The item's data is the kind as stored, the label only its translation, so m_form never
    // depends on the language.
    m_type->addItem(pickText(lang, "Επιπλέον κατάθεση", "Top-up"), QStringLiteral("topup"));
    m_type->addItem(pickText(lang, "Έξοδο", "Expense"), QStringLiteral("expense"));
    // The selection is set from m_form before the handlers are connected, so this set-up does not
    // write back into the form.
    m_type->setCurrentIndex(m_type->findData(m_form.kind));
    choices->addWidget(apaPanelField(pickText(lang, "Είδος", "Type"), m_type, card), 1);
    m_category = new QComboBox(card);
    m_category->setObjectName(QStringLiteral("apaEntryCategory"));
    for (const QString& key : CharterApaRules::expenseCategories())
        m_category->addItem(CharterApaRules::categoryName(key, lang), key);
    m_category->setCurrentIndex(m_category->findData(m_form.category));
    m_categoryBox = apaPanelField(pickText(lang, "Κατηγορία", "Category"), m_category, card);
    choices->addWidget(m_categoryBox, 1);
    column->addLayout(choices);
    // Only an expense shows the category. m_form.category keeps its value while the box is hidden,
    // so going back from a top-up to an expense finds the earlier choice.
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] {
        m_form.kind = m_type->currentData().toString();
        m_categoryBox->setVisible(m_form.kind == QLatin1String("expense"));
    });
    connect(m_category, &QComboBox::currentIndexChanged, this,
            [this] { m_form.category = m_category->currentData().toString(); });

    auto* amountRow = new QHBoxLayout;
    amountRow->setSpacing(12);
    m_amount = apaPanelLineEdit(QStringLiteral("apaEntryAmountField"), card);
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    amountRow->addWidget(apaPanelField(pickText(lang, "Ποσό (€)", "Amount (€)"), m_amount, card), 1);
    // The button is made without a text; showDate() fills it in below and again after each pick.
    m_date = apaPanelButton(QStringLiteral("apaEntryDate"), QString(), false, card);
    m_date->setIcon(financeSignIcon(FinanceSign::Calendar, 18, theme.scheme.primary));
    m_date->setToolTip(pickText(lang, "Ημερομηνία", "Date"));
    m_date->setAccessibleName(m_date->toolTip());
    connect(m_date, &QPushButton::clicked, this, [this] { pickDate(); });
    amountRow->addWidget(m_date, 0, Qt::AlignBottom);
    column->addLayout(amountRow);
    showDate();

    m_location = apaPanelLineEdit(QStringLiteral("apaEntryLocation"), card);
    m_location->setPlaceholderText(pickText(lang, "π.χ. Μύκονος", "e.g. Mykonos"));
    column->addWidget(
        apaPanelField(pickText(lang, "Τοποθεσία (προαιρετικά)", "Location (optional)"), m_location, card));
    m_description = apaPanelLineEdit(QStringLiteral("apaEntryDescription"), card);
    column->addWidget(apaPanelField(pickText(lang, "Περιγραφή", "Description"), m_description, card));
    m_receipt = apaPanelLineEdit(QStringLiteral("apaEntryReceipt"), card);
    column->addWidget(apaPanelField(pickText(lang, "Αριθμός παραστατικού", "Receipt reference"), m_receipt, card));

    m_add = apaPanelButton(QStringLiteral("apaAddEntry"), pickText(lang, "Προσθήκη κίνησης", "Add transaction"), true,
                           card);
    // The four text fields have no handlers of their own: add() reads them when it runs, while
    // type, category and date are already in m_form.
    connect(m_add, &QPushButton::clicked, this, [this] { add(); });
    column->addWidget(m_add, 0, Qt::AlignLeft);
    return card;
}

void CharterApaPanel::showDate()
{
    // dateText() takes a date in its stored form, so the QDate is first written as ISO, such as
    // "2024-07-05". The leading space keeps the text off the icon.
    m_date->setText(buttonText(QStringLiteral(" ") + CharterApaRules::dateText(m_form.date.toString(Qt::ISODate))));
}

QCoro::Task<> CharterApaPanel::pickDate()
{
    // The guard is made before the wait, while the panel surely exists; afterwards it tells
    // whether the panel still does.
    ScreenGuard guard(this);
    const QString& lang = m_in.language;
    QCoro::Task<std::optional<QDate>> picking = Dialogs::pickDate(
        this, pickText(lang, "Ημερομηνία", "Date"), m_form.date, QDate(2000, 1, 1), QDate(2100, 1, 1),
        pickText(lang, "ΟΚ", "OK"), pickText(lang, "Άκυρο", "Cancel"));
    const std::optional<QDate> picked = co_await std::move(picking);
    // A cancelled dialog gives no date and leaves the form's date as it was.
    if (!picked || !guard.ok())
        co_return;
    m_form.date = *picked;
    showDate();
}

// Redraws everything below the agreed amount from m_entries alone, so it can run again at any
// time. The agreed amount's editor is left to reload(), because a redraw must not overwrite typing
// by itself.
void CharterApaPanel::showLedger()
{
    const QString& lang = m_in.language;
    const AppTheme theme = AppTheme::current();
    const CharterApaFigures figures = CharterApaFigures::of(m_entries);
    // The 128-bit type leaves room for sums and differences of 64-bit cents that would not fit in
    // 64 bits.
    const __int128 settlement = figures.settlement();
    m_settlementLabel->setText(CharterApaRules::settlementLabel(settlement, lang));
    // The amount is shown without its sign, which the label and the colours carry instead: -4500
    // is written as 4500 cents on the error colours. Zero gets the neutral ones.
    m_settlementAmount->setText(QStringLiteral("€")
                                + CharterApaRules::money(settlement < 0 ? -settlement : settlement));
    const QColor fill = settlement > 0 ? theme.scheme.primaryContainer
        : settlement < 0               ? theme.scheme.errorContainer
                                       : theme.scheme.surfaceContainerHigh;
    const QColor ink = settlement > 0 ? theme.scheme.onPrimaryContainer
        : settlement < 0              ? theme.scheme.onErrorContainer
                                      : theme.scheme.onSurface;
    m_settlementCard->setStyleSheet(
        QStringLiteral("QFrame#apaSettlementCard { background: %1; border-radius: 14px; }").arg(fill.name()));
    styleLabel(m_settlementLabel, 14, 600, ink);
    styleLabel(m_settlementAmount, 28, 700, ink);

    // takeAt() hands over the layout item but leaves its widget alive, so both are deleted;
    // otherwise the old figures would stay on the panel under the new ones.
    while (QLayoutItem* item = m_figures->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    struct FigureLine {
        const char* name;
        QString label;
        __int128 amount;
    };
    std::vector<FigureLine> lines{
        {"apaFigureInitial", pickText(lang, "Αρχικό APA", "Initial APA"), figures.agreed},
        {"apaFigureTopups", pickText(lang, "Επιπλέον καταθέσεις", "Top-ups"), figures.topups()},
        {"apaFigureExpenses", pickText(lang, "Έξοδα", "Expenses"), figures.expenses}};
    // The refunded line appears only once something was paid back, so there are three figures or
    // four.
    if (figures.refunded > 0)
        lines.push_back(
            {"apaFigureRefunded", pickText(lang, "Ήδη επιστράφηκαν", "Already refunded"), figures.refunded});
    const int count = int(lines.size());
    // All figures share one row when each can have 160 px: three need 480 px and four need 640 px.
    // Anything narrower falls back to two columns.
    auto* grid = new FinanceColumnsGrid([count](int width) { return width >= 160 * count ? count : 2; }, 8,
                                        m_figures->parentWidget());
    for (const FigureLine& line : lines) {
        QLabel* label = plainLabel(line.label + QStringLiteral(": €") + CharterApaRules::money(line.amount), 13, 600,
                                   theme.scheme.onSurfaceVariant, grid);
        // The object name is fixed, so a figure can be found whatever the language of its label.
        label->setObjectName(QLatin1String(line.name));
        grid->add(label);
    }
    m_figures->addWidget(grid);

    while (QLayoutItem* item = m_cards->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget* host = m_cards->parentWidget();
    // The note is one of the items cleared above, so it goes away with the next redraw once there
    // are entries.
    if (m_entries.empty()) {
        QLabel* empty = plainLabel(pickText(lang, "Δεν υπάρχουν ακόμη κινήσεις.", "No transactions yet."), 13, 400,
                                   theme.scheme.onSurfaceVariant, host);
        empty->setObjectName(QStringLiteral("apaNoEntries"));
        m_cards->addWidget(empty);
    }
    for (const CharterApaEntry& entry : m_entries) {
        auto* card = new CharterApaEntryCard(entry, lang, m_in.canEdit, host);
        // The card is deleted at the next redraw, perhaps while the confirmation is still open.
        // remove() therefore takes the uuid by value and keeps its own copy.
        connect(card, &CharterApaEntryCard::removeRequested, this,
                [this](const CharterApaEntry& removed) { remove(removed.uuid); });
        m_cards->addWidget(card);
    }
}

// Reads the ledger and redraws it. A non-null m_progress means that no load has succeeded yet, and
// it decides how a failure is handled: the first load offers a retry, while a later one shows a
// message and keeps the old list.
QCoro::Task<> CharterApaPanel::reload()
{
    ScreenGuard guard(this);
    bool loaded = false;
    try {
        QCoro::Task<Rows> reading = CharterRecords::getCharterApaEntries(m_records, m_in.charterUuid);
        const Rows rows = co_await std::move(reading);
        std::vector<CharterApaEntry> entries = CharterApaEntry::fromRows(rows);
        // The rows are read into locals first, so nothing of the panel is touched if it was closed
        // in the meantime.
        if (!guard.ok())
            co_return;
        // The list is swapped only after reading and converting have both succeeded; a failure
        // before this leaves the old entries whole.
        m_entries = std::move(entries);
        loaded = true;
    } catch (const std::exception& error) {
        if (!guard.ok())
            co_return;
        m_loading = false;
        // Without a first load the fields would stand for a ledger never read, and saving
        // them could remove the stored agreed amount: only a retry is offered.
        if (m_progress) {
            showFirstLoadFailure(errorText(error, m_in.language));
            co_return;
        }
        // The list as it was stays.
        TransientBar::show(this, errorText(error, m_in.language));
    }
    m_loading = false;
    // This runs on the first success only. Setting the pointer to null is what makes later
    // failures count as reload failures.
    if (m_progress) {
        delete m_progress;
        m_progress = nullptr;
        m_content->show();
    }
    // Whatever was typed gives way to what is stored.
    if (loaded)
        m_agreed->setText(CharterApaRules::money(CharterApaFigures::of(m_entries).agreed));
    // After a failed later load this draws the unchanged entries again, and the agreed amount's
    // editor keeps what was typed.
    showLedger();
}

void CharterApaPanel::showFirstLoadFailure(const QString& message)
{
    const QString& lang = m_in.language;
    // The progress is hidden and not deleted: the retry shows it again, and its pointer still
    // marks the first load as pending.
    m_progress->hide();
    QWidget* failure = buildLoadFailureBody(
        this, pickText(lang, "Σφάλμα φόρτωσης", "Loading error") + QStringLiteral(": ") + message,
        pickText(lang, "Δοκίμασε ξανά", "Try again"), [this] {
            if (auto* failed = findChild<QWidget*>(QStringLiteral("loadFailure")))
                failed->deleteLater();
            m_progress->show();
            m_loading = true;
            reload();
        });
    failure->setMinimumHeight(200);
    // The message goes into the outer layout next to the hidden content, not inside it, where it
    // could not be seen.
    layout()->addWidget(failure);
}

// Stores the typed agreed amount. The text is checked before anything is locked, so a refused
// amount shows its message and leaves the field ready for correction.
QCoro::Task<> CharterApaPanel::saveInitialApa()
{
    if (m_saving || !m_in.canEdit)
        co_return;
    ScreenGuard guard(this);
    qint64 cents = 0;
    try {
        // initialAmount() reports an unusable text by throwing, and nothing is written then.
        cents = CharterApaRules::initialAmount(m_agreed->text());
    } catch (const std::exception& error) {
        TransientBar::show(this, errorText(error, m_in.language));
        co_return;
    }
    // From here until the write ends, the flag turns away a second save and the disabled field
    // keeps the amount from changing.
    m_saving = true;
    m_agreed->setEnabled(false);
    m_save->setEnabled(false);
    QCoro::Task<> saving = writeChange(CharterRecords::setCharterInitialApa(m_records, m_in.charterUuid, cents));
    co_await std::move(saving);
    if (!guard.ok())
        co_return;
    // This is reached after a failed write too, because writeChange() catches the error and
    // returns normally; otherwise the field would stay locked.
    m_saving = false;
    m_agreed->setEnabled(true);
    m_save->setEnabled(true);
}

// Adds the entry in the form. The texts are collected into m_form, newEntry() checks them and
// makes the row, and only a row that passed is written.
QCoro::Task<> CharterApaPanel::add()
{
    if (m_adding || !m_in.canEdit)
        co_return;
    ScreenGuard guard(this);
    m_form.amount = m_amount->text();
    m_form.location = m_location->text();
    m_form.description = m_description->text();
    m_form.receiptReference = m_receipt->text();
    Row entry;
    try {
        entry = CharterApaRules::newEntry(m_form);
    } catch (const std::exception& error) {
        TransientBar::show(this, errorText(error, m_in.language));
        co_return;
    }
    m_adding = true;
    m_add->setEnabled(false);
    // The fields are cleared only after the write succeeded, so after a failure the user can try
    // again without retyping. Type, category and date stay for the next entry.
    QCoro::Task<> adding = writeChange(CharterRecords::addCharterApaEntry(m_records, std::move(entry)), [this] {
        for (QLineEdit* field : {m_amount, m_description, m_receipt, m_location})
            field->clear();
    });
    co_await std::move(adding);
    if (!guard.ok())
        co_return;
    // Success and failure both end here, since writeChange() lets no std::exception out.
    m_adding = false;
    m_add->setEnabled(true);
}

QCoro::Task<> CharterApaPanel::remove(QString entryUuid)
{
    ScreenGuard guard(this);
    const QString& lang = m_in.language;
    QCoro::Task<bool> asking = Dialogs::confirm(this, pickText(lang, "Διαγραφή κίνησης;", "Delete transaction?"),
                                                QString(), pickText(lang, "Διαγραφή", "Delete"),
                                                pickText(lang, "Άκυρο", "Cancel"), ConfirmStyle::Destructive);
    const bool confirmed = co_await std::move(asking);
    // Nothing is deleted unless the user confirmed and the panel is still open.
    if (!confirmed || !guard.ok())
        co_return;
    // The card is not removed here; it disappears when the watch reloads the ledger.
    QCoro::Task<> deleting = writeChange(CharterRecords::deleteCharterApaEntry(m_records, entryUuid, m_in.charterUuid));
    co_await std::move(deleting);
}

// Waits for a write that was already started by the caller and shows its error, if any. The task
// and the callback are taken by value, so they live as long as this coroutine, and the callback
// runs only after success with the panel still open.
QCoro::Task<> CharterApaPanel::writeChange(QCoro::Task<> writing, std::function<void()> written)
{
    ScreenGuard guard(this);
    try {
        // An error thrown inside the write is kept by its task and comes out at this wait, which
        // is why the wait stands inside the try.
        co_await std::move(writing);
        if (guard.ok() && written)
            written();
    } catch (const std::exception& error) {
        // If the panel was closed meanwhile, the error is dropped, as there is nowhere left to
        // show it.
        if (guard.ok())
            TransientBar::show(this, errorText(error, m_in.language));
    }
}

// Builds the statement from the entries on screen, without another read, and hands the finished
// PDF to printing. The build stands inside the try as well, so its errors get the same message.
QCoro::Task<> CharterApaPanel::exportPdf()
{
    ScreenGuard guard(this);
    const QString& lang = m_in.language;
    try {
        const QByteArray pdf = CharterApaStatement::build(
            {m_in.charterUuid, m_in.customerName, m_in.captainName, m_entries}, lang);
        QCoro::Task<bool> printing = Printing::printPdf(pdf, CharterApaStatement::jobName(m_in.charterUuid));
        // The bool that comes back is not used: printing that ends with false shows no message,
        // only an exception does.
        co_await std::move(printing);
    } catch (const std::exception& error) {
        if (guard.ok())
            TransientBar::show(
                this, pickText(lang, "Αποτυχία PDF", "PDF failed") + QStringLiteral(": ") + errorText(error, lang));
    }
}

} // namespace pelorin
