/*
 * Lets the crew edit one item of the medical kit: its on-board quantity, product name, expiry,
 * location and notes. MedicineItemEditor holds the state and does the storing; the widgets pass
 * edits to it, and refresh() shows its state again. Text edits are saved after a short pause,
 * quantity steps and a picked date at once, and the save button also closes the page on success.
 * Work that waits runs in coroutines holding their own reference to the editor, and they check
 * that the page still exists before touching it again.
 */
#include "app/medical_kit/medicine_details_screen.h"

#include "app/boats/boat_access.h"
#include "app/core/clock.h"
#include "app/core/texts.h"
#include "app/core/timer_source.h"
#include "app/medical_kit/medicine_item_editor.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/ui/app_theme.h"
#include "app/ui/centred_list.h"
#include "app/ui/column_card.h"
#include "app/ui/dialogs.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/page_frame.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"
#include "app/ui/step_button.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr std::chrono::milliseconds kMedicineAutoSaveDelay{500};
constexpr std::chrono::seconds kMedicineBackupBarFor{5};

// Runs after the page has gone: the bar shows on the navigator that held it.
QCoro::Task<> medicineDetailsBackup(QPointer<QWidget> host, QString language)
{
    QCoro::Task<std::optional<QString>> backup = MedicineItemEditor::backupAfterSave();
    const std::optional<QString> failure = co_await std::move(backup);
    if (failure && host)
        TransientBar::show(host,
                           pickText(language, "Το φάρμακο αποθηκεύτηκε τοπικά, αλλά το backup στο Drive απέτυχε.",
                                    "Medicine saved locally, but Drive backup failed."),
                           std::nullopt, kMedicineBackupBarFor);
}

} // namespace

QWidget* MedicineDetailsScreen::fromRoute(const QVariant& arguments)
{
    return new MedicineDetailsScreen(MedicineDetailsArguments::fromMap(arguments.toMap()));
}

MedicineDetailsScreen::MedicineDetailsScreen(MedicineDetailsArguments item, QWidget* parent)
    : QWidget(parent), m_editor(MedicineItemEditor::create(std::move(item)))
{
    setObjectName(QStringLiteral("medicineDetailsScreen"));
    // build() has to come first, since applyTheme() and refresh() use the widgets and label lists
    // it fills. load() comes last and fills the fields when its data arrives.
    build();
    connect(&ThemeController::instance(), &ThemeController::changed, this, &MedicineDetailsScreen::applyTheme);
    applyTheme();
    refresh();
    load();
}

MedicineDetailsScreen::~MedicineDetailsScreen()
{
    // Coroutines still running hold a shared_ptr to the editor, so it can outlive this page.
    m_editor->close();
}

QString MedicineDetailsScreen::text(const char* greek, const char* english) const
{
    return pickText(m_editor->item().language, greek, english);
}

AccountDatabase& MedicineDetailsScreen::records() const
{
    return AccountDatabaseContext::of(this);
}

// Asked anew at each use and not kept, so a save goes by the permissions held at that moment.
MedicineItemAccess MedicineDetailsScreen::access() const
{
    return {BoatAccess::shared(this), BoatAccess::allows(this, CrewPermission::MedicalCreate),
            BoatAccess::allows(this, CrewPermission::MedicalUpdate)};
}

bool MedicineDetailsScreen::isLoaded() const
{
    return m_editor->state().loaded;
}

bool MedicineDetailsScreen::loadFailed() const
{
    return m_editor->state().loadFailed;
}

bool MedicineDetailsScreen::isBusy() const
{
    const MedicineItemEditor::State& state = m_editor->state();
    // An item that has not loaded counts as busy, which keeps the step buttons off and makes
    // saveItem() return before unread data could be written over.
    return !state.loaded || state.quantitySaving || state.itemSaving;
}

void MedicineDetailsScreen::build()
{
    const PageFrame frame = addPageFrame(this, 720, QMargins(16, 16, 16, 32));
    m_bar = frame.bar;
    m_bar->setTitle(m_editor->item().name);
    m_bar->setOverline(m_editor->item().code);
    QVBoxLayout* column = frame.list->column();
    QWidget* page = frame.list->widget();
    column->setSpacing(12);
    column->addWidget(buildRequiredCard(page));
    column->addWidget(buildOnBoardCard(page));
    column->addWidget(buildFields(page));
    column->addStretch(1);
}

QWidget* MedicineDetailsScreen::buildRequiredCard(QWidget* parent)
{
    QFrame* card = columnCard(QStringLiteral("requiredQuantityCard"), parent);
    // The cast is unchecked: it relies on columnCard() giving its card a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(card->layout());
    const RequiredQuantityCard required = requiredQuantityCard(m_editor->item());
    // The group a label joins decides its colour: applyTheme() gives the body list the main text
    // colour and the muted list the quieter one. That is why the labels are made with an empty
    // colour here.
    auto add = [&](const QString& objectName, const QString& line, QList<QLabel*>& group) {
        QLabel* label = plainLabel(line, 14, 400, QColor(), card);
        label->setObjectName(objectName);
        column->addWidget(label);
        group << label;
    };
    add(QStringLiteral("requiredHeading"), required.heading, m_bodyLabels);
    if (required.note)
        add(QStringLiteral("requiredNote"), *required.note, m_mutedLabels);
    for (int i = 0; i < required.variantLines.size(); ++i)
        add(i == 0 ? QStringLiteral("requiredVariant2to24h") : QStringLiteral("requiredVariantUnder2h"),
            required.variantLines[i], m_bodyLabels);
    return card;
}

QWidget* MedicineDetailsScreen::buildOnBoardCard(QWidget* parent)
{
    QFrame* card = columnCard(QStringLiteral("onBoardCard"), parent);
    auto* column = static_cast<QVBoxLayout*>(card->layout());
    auto* row = new QHBoxLayout;
    QLabel* title = plainLabel(text("Επί σκάφους:", "On board:"), 15, 600, QColor(), card);
    m_bodyLabels << title;
    row->addWidget(title, 1);
    m_decrease = stepButton(QStringLiteral("decreaseQuantity"), QStringLiteral("−"),
                            text("Μείωση ποσότητας", "Decrease quantity"), 40, card);
    // Starts empty; refresh() writes the number, or a dash until the item has loaded.
    m_quantity = plainLabel(QString(), 18, 700, QColor(), card);
    m_quantity->setObjectName(QStringLiteral("quantityValue"));
    m_quantity->setAlignment(Qt::AlignCenter);
    m_quantity->setMinimumWidth(56);
    m_bodyLabels << m_quantity;
    m_quantityProgress = new QProgressBar(card);
    m_quantityProgress->setObjectName(QStringLiteral("quantityProgress"));
    // A range of 0 to 0 makes Qt show a moving busy bar with no percentage. It takes turns with
    // the number, and its width equals the number's minimum width, so the buttons beside it hardly
    // move.
    m_quantityProgress->setRange(0, 0);
    m_quantityProgress->setTextVisible(false);
    m_quantityProgress->setFixedSize(56, 6);
    m_increase = stepButton(QStringLiteral("increaseQuantity"), QStringLiteral("+"),
                            text("Αύξηση ποσότητας", "Increase quantity"), 40, card);
    row->addWidget(m_decrease);
    row->addWidget(m_quantity);
    row->addWidget(m_quantityProgress);
    row->addWidget(m_increase);
    column->addLayout(row);
    m_quantityHint = plainLabel(
        text("Η ποσότητα αποθηκεύεται αυτόματα στη συσκευή.", "Quantity is saved automatically on this device."), 12,
        400, QColor(), card);
    m_quantityHint->setObjectName(QStringLiteral("quantityHint"));
    m_mutedLabels << m_quantityHint;
    column->addWidget(m_quantityHint);
    m_retry = new QPushButton(text("Δοκίμασε ξανά", "Try again"), card);
    m_retry->setObjectName(QStringLiteral("retryLoad"));
    column->addWidget(m_retry, 0, Qt::AlignLeft);
    connect(m_decrease, &QToolButton::clicked, this, [this] { changeQuantity(-1); });
    connect(m_increase, &QToolButton::clicked, this, [this] { changeQuantity(1); });
    connect(m_retry, &QPushButton::clicked, this, [this] { load(); });
    return card;
}

QWidget* MedicineDetailsScreen::buildFields(QWidget* parent)
{
    QFrame* card = columnCard(QStringLiteral("itemFieldsCard"), parent);
    auto* column = static_cast<QVBoxLayout*>(card->layout());
    auto label = [&](const QString& caption) {
        QLabel* shown = plainLabel(caption, 13, 500, QColor(), card);
        m_mutedLabels << shown;
        column->addWidget(shown);
    };
    label(text("Εμπορικό προϊόν", "Product name"));
    m_productName = new QLineEdit(card);
    m_productName->setObjectName(QStringLiteral("productNameField"));
    column->addWidget(m_productName);
    label(text("Ημερομηνία λήξης", "Expiry date"));
    m_expiry = new QLineEdit(card);
    m_expiry->setObjectName(QStringLiteral("expiryField"));
    m_expiry->setReadOnly(true);
    m_expiry->setPlaceholderText(QStringLiteral("dd/MM/yyyy"));
    // QLineEdit has no clicked signal, so eventFilter() watches the field and opens the date
    // picker. Being read-only, the field takes no typed date that would need checking.
    m_expiry->installEventFilter(this);
    column->addWidget(m_expiry);
    m_noExpiry = new QCheckBox(text("Δεν λήγει", "Does not expire"), card);
    m_noExpiry->setObjectName(QStringLiteral("noExpiryCheck"));
    column->addWidget(m_noExpiry);
    label(text("Θέση στο σκάφος", "Location on board"));
    m_location = new QLineEdit(card);
    m_location->setObjectName(QStringLiteral("locationField"));
    column->addWidget(m_location);
    label(text("Σημειώσεις", "Notes"));
    m_notes = new QPlainTextEdit(card);
    m_notes->setObjectName(QStringLiteral("notesField"));
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 3 + 16);
    column->addWidget(m_notes);
    m_save = new QPushButton(text("Αποθήκευση", "Save"), card);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setMinimumHeight(44);
    column->addSpacing(8);
    column->addWidget(m_save);

    connect(m_productName, &QLineEdit::textChanged, this, [this] { fieldEdited(m_productTimer); });
    connect(m_location, &QLineEdit::textChanged, this, [this] { fieldEdited(m_locationTimer); });
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] { fieldEdited(m_notesTimer); });
    // clicked is sent for the user's action and not for setChecked(), so refresh() can set the box
    // without coming back here.
    connect(m_noExpiry, &QCheckBox::clicked, this, [this](bool checked) {
        m_editor->setNoExpiry(checked);
        refresh();
    });
    connect(m_save, &QPushButton::clicked, this, [this] { saveItem(); });
    return card;
}

void MedicineDetailsScreen::applyTheme()
{
    const AppTheme theme = AppTheme::current();
    // as_const keeps the loop from detaching the Qt list, that is, from copying it when it is
    // shared. Size and weight are read back from each label, so a theme change alters the colour
    // alone.
    for (QLabel* label : std::as_const(m_bodyLabels))
        styleLabel(label, label->font().pixelSize(), label->font().weight(), theme.scheme.onSurface);
    for (QLabel* label : std::as_const(m_mutedLabels))
        styleLabel(label, label->font().pixelSize(), label->font().weight(), theme.scheme.onSurfaceVariant);
    m_save->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 8px; font-weight: bold; }"
                       " QPushButton:disabled { background: %3; color: %4; }")
            .arg(theme.filledButton.background.name(), theme.filledButton.foreground.name(),
                 theme.scheme.surfaceContainerHigh.name(), theme.scheme.onSurfaceVariant.name()));
}

void MedicineDetailsScreen::fillFields()
{
    const MedicineFields& fields = m_editor->state().fields;
    // setText() sends textChanged just as typing does. Without this flag the first call would run
    // fieldEdited(), which reads all three widgets and would put the old location and notes into
    // the editor before the loaded ones were shown. It would also start a save.
    m_filling = true;
    m_productName->setText(fields.productName);
    m_location->setText(fields.location);
    m_notes->setPlainText(fields.notes);
    m_filling = false;
}

// Brings the widgets in line with the editor's state and the current permissions. It leaves the
// three text fields' contents alone, so a refresh after an automatic save does not replace what is
// being typed; fillFields() does that after a load.
void MedicineDetailsScreen::refresh()
{
    const MedicineItemEditor::State& state = m_editor->state();
    const bool canWrite = m_editor->canWrite(access());
    const bool busy = isBusy();
    const bool saving = state.quantitySaving || state.itemSaving;
    m_decrease->setVisible(canWrite);
    m_increase->setVisible(canWrite);
    // At 0 the minus button is off and at kMedicalQuantityMax the plus button is off, so a single
    // step from either end cannot leave the range.
    m_decrease->setEnabled(!busy && state.quantity >= 1);
    m_increase->setEnabled(!busy && state.quantity < kMedicalQuantityMax);
    // The busy bar shows during a quantity save and a first load. After a failed load it gives way
    // to the dash and the retry button.
    const bool spinning = state.quantitySaving || (!state.loaded && !state.loadFailed);
    m_quantityProgress->setVisible(spinning);
    m_quantity->setVisible(!spinning);
    m_quantity->setText(state.loaded ? QString::number(state.quantity) : QStringLiteral("—"));
    m_quantityHint->setVisible(!state.loadFailed);
    m_retry->setVisible(state.loadFailed);
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (QWidget* field : {static_cast<QWidget*>(m_productName), static_cast<QWidget*>(m_location),
                           static_cast<QWidget*>(m_notes), static_cast<QWidget*>(m_noExpiry)})
        field->setEnabled(canWrite);
    m_expiry->setEnabled(canWrite && !state.noExpiry);
    m_expiry->setText(state.fields.expiry ? medicineExpiryShown(*state.fields.expiry) : QString());
    m_noExpiry->setChecked(state.noExpiry);
    m_save->setVisible(canWrite);
    m_save->setEnabled(state.loaded && !saving);
    // Going back is blocked in the navigator and in the bar while a save runs, so each save has to
    // be followed by a refresh() to open the way again.
    RootNavigator::setBackAllowed(RootNavigator::pageContaining(this), !saving);
    m_bar->setBackAllowed(!saving);
}

void MedicineDetailsScreen::fieldEdited(std::unique_ptr<Timer>& timer)
{
    if (m_filling)
        return;
    // The editor gets the new text at once; just the storing waits. The expiry is taken from the
    // editor's state because its widget holds no more than the shown form of the date.
    m_editor->setFields(
        {m_productName->text(), m_location->text(), m_notes->toPlainText(), m_editor->state().fields.expiry});
    // Replaces this field's earlier timer, so the pause counts from the latest change: edits at 0
    // and 300 ms lead to one save at 800 ms. Each field has its own timer, so typing in one does
    // not put off another's save.
    timer = TimerSource::instance().singleShot(kMedicineAutoSaveDelay, [this] { autoSave(); });
}

void MedicineDetailsScreen::cancelTimers()
{
    m_productTimer.reset();
    m_locationTimer.reset();
    m_notesTimer.reset();
}

bool MedicineDetailsScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_expiry && m_expiry->isEnabled()) {
        const bool tapped = event->type() == QEvent::MouseButtonRelease;
        const bool key = event->type() == QEvent::KeyPress
            && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return
                || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter
                || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space);
        // Returning true ends the event here, so the field does not handle the tap or key as well.
        // Other events, and those reaching a disabled field, go on to the base class.
        if (tapped || key) {
            selectExpiryDate();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MedicineDetailsScreen::hideEvent(QHideEvent* event)
{
    // Typing still waiting for its half second is written now, while the page can still say
    // where it is; the edit keeps its turn on the chain after the page has gone.
    const auto pending = [](const std::unique_ptr<Timer>& timer) { return timer && timer->isActive(); };
    // A timer that has fired keeps its object until it is replaced, so a pointer that is set does
    // not yet mean unsaved typing; isActive() tells the two apart.
    if (pending(m_productTimer) || pending(m_locationTimer) || pending(m_notesTimer)) {
        // Cancelled first, or a timer could start the same save a second time.
        cancelTimers();
        m_editor->autoSave(records(), access(), true);
    }
    QWidget::hideEvent(event);
}

QCoro::Task<> MedicineDetailsScreen::load()
{
    ScreenGuard guard(this);
    std::shared_ptr<MedicineItemEditor> editor = m_editor;
    // A QCoro task runs at the call up to its first wait, so the refresh() that follows can
    // already show the work as begun. The await then picks up the result. changeQuantity() and
    // saveItem() use the same order.
    QCoro::Task<> loading = editor->load(records());
    refresh();
    co_await std::move(loading);
    // The page may have been closed during the wait, and then no member may be touched. The guard
    // and the editor pointer are locals of the coroutine, so both can still be used.
    if (!guard.ok())
        co_return;
    // The fields are filled from the loaded state before refresh() enables what the user may now
    // change.
    fillFields();
    refresh();
}

QCoro::Task<> MedicineDetailsScreen::changeQuantity(int delta)
{
    ScreenGuard guard(this);
    std::shared_ptr<MedicineItemEditor> editor = m_editor;
    QCoro::Task<MedicineItemEditor::Outcome> change = editor->changeQuantity(records(), access(), delta);
    refresh();
    // This method does not test isBusy() itself; the refresh() above it switches the step buttons
    // off for as long as the editor reports a save.
    const MedicineItemEditor::Outcome outcome = co_await std::move(change);
    if (!guard.ok())
        co_return;
    if (outcome == MedicineItemEditor::Outcome::Failed)
        TransientBar::show(
            this,
            text("Η ποσότητα δεν αποθηκεύτηκε. Δοκίμασε ξανά.", "Quantity could not be saved. Please try again."));
    refresh();
}

QCoro::Task<> MedicineDetailsScreen::autoSave()
{
    ScreenGuard guard(this);
    std::shared_ptr<MedicineItemEditor> editor = m_editor;
    QCoro::Task<MedicineItemEditor::Outcome> saving = editor->autoSave(records(), access());
    co_await std::move(saving);
    if (guard.ok())
        refresh();
}

QCoro::Task<> MedicineDetailsScreen::selectExpiryDate()
{
    // Checked again at the tap, since permissions may have changed since the last refresh().
    if (!m_editor->canWrite(access()) || m_editor->state().noExpiry)
        co_return;
    ScreenGuard guard(this);
    const MedicineExpiryRange range = medicineExpiryRange(m_editor->state().fields.expiry, Clock::instance().now());
    QCoro::Task<std::optional<QDate>> picking = Dialogs::pickDate(this, text("Ημερομηνία λήξης", "Expiry date"),
                                                                  range.initial, range.first, range.last,
                                                                  text("OK", "OK"), text("Άκυρο", "Cancel"));
    const std::optional<QDate> picked = co_await std::move(picking);
    // An empty result means the dialog was cancelled, and the expiry stays as it was. A date
    // picked after the page has gone is dropped.
    if (!picked || !guard.ok())
        co_return;
    m_editor->setExpiry(*picked);
    refresh();
    // A picked date is a finished choice, so it is saved without the pause that typing gets.
    QCoro::Task<> saving = autoSave();
    co_await std::move(saving);
}

QCoro::Task<> MedicineDetailsScreen::saveItem()
{
    if (isBusy())
        co_return;
    ScreenGuard guard(this);
    // Nothing typed is lost by this: fieldEdited() has already given the text to the editor, and
    // save() takes it from there. A timer left running would write the same fields again.
    cancelTimers();
    std::shared_ptr<MedicineItemEditor> editor = m_editor;
    // Copied before the wait because the backup message needs it after the page has closed.
    const QString language = editor->item().language;
    QCoro::Task<MedicineItemEditor::SaveOutcome> saving = editor->save(records(), access());
    refresh();
    const MedicineItemEditor::SaveOutcome outcome = co_await std::move(saving);
    if (!guard.ok())
        co_return;
    // Comes before the outcome is looked at, so the ways out below, failure included, leave the
    // buttons and the back step usable again.
    refresh();
    if (outcome.outcome == MedicineItemEditor::Outcome::Failed) {
        TransientBar::show(
            this,
            text("Η αποθήκευση δεν ολοκληρώθηκε. Δοκίμασε ξανά.", "Saving could not be completed. Please try again."));
        co_return;
    }
    // An outcome that is neither Failed nor Done leaves the page open without a message.
    if (outcome.outcome != MedicineItemEditor::Outcome::Done)
        co_return;
    QWidget* page = RootNavigator::pageContaining(this);
    // The calendar notice and the Drive backup belong to a boat that is not shared; for a shared
    // one the page just closes.
    if (!outcome.shared) {
        if (outcome.calendarFailed)
            TransientBar::show(this,
                               text("Το φάρμακο αποθηκεύτηκε, αλλά το Google Calendar δεν ενημερώθηκε.",
                                    "Medicine saved, but Google Calendar was not updated."));
        // The page is about to be popped, so the backup's message needs a widget that stays: the
        // page's parent, or the window when there is none. The task is not awaited, so closing
        // does not wait for the backup.
        QWidget* host = page && page->parentWidget() ? page->parentWidget() : window();
        medicineDetailsBackup(QPointer<QWidget>(host), language);
    }
    // Kept as the last step, because nothing of this page should be used once it has been popped.
    RootNavigator::of(page).popPage(page);
}

} // namespace pelorin
