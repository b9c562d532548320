/*
 * Shows the charter form one step at a time and stores the result. ask presents the dialog and
 * waits for its closing value; inside, showStep rebuilds the header and page for m_current, while
 * the title, error lines, totals and buttons stay for the dialog's life. The steps are built on
 * the shared m_values, from which the totals and the saved row are computed. m_wizard chooses
 * between Back/Next and step chips, and m_saving locks the form while a save is awaited. A refused
 * save leads to the step and field that caused it.
 */
#include "app/charters/charter_editor_dialog.h"

#include "app/charters/bareboat_details_flow.h"
#include "app/charters/charter_editor_icons.h"
#include "app/charters/charter_editor_rules.h"
#include "app/charters/charter_live_figures.h"
#include "app/charters/charter_page.h"
#include "app/charters/charter_save.h"
#include "app/charters/charter_step_charter.h"
#include "app/charters/charter_step_costs.h"
#include "app/charters/charter_step_handover.h"
#include "app/charters/charter_step_page.h"
#include "app/charters/charter_step_passengers.h"
#include "app/charters/charter_step_payments.h"
#include "app/charters/charter_step_platform.h"
#include "app/charters/charter_step_totals.h"
#include "app/core/money.h"
#include "app/core/texts.h"
#include "app/store/account_database.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/field_message.h"
#include "app/ui/form_dialog.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/scroll_column.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

namespace pelorin {

namespace {

// Used both as the overlay's maximum width and as the dialog's own width hint, so the two agree.
constexpr int kCharterDialogWidth = 620;

// Makes the focused field handle its loss of focus while its page is still in place, before
// showStep replaces that page.
void cedDropFocus()
{
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
}

} // namespace

// Resolves when the dialog closes: with the stored row after a save, with nothing after Cancel or
// Escape.
QCoro::Task<std::optional<Row>> CharterEditorDialog::ask(QWidget* over, AccountDatabase& records,
                                                         CharterEditorValues values, Options options)
{
    // The dialog has no parent yet and so no window of its own to measure; the caller's window
    // size decides the first navigation form.
    auto* dialog = new CharterEditorDialog(records, std::move(values), options, over->window()->size());
    // Remembered only when the editor was opened from a charter page; otherwise it stays null and
    // openHandover passes null on.
    if (dynamic_cast<CharterPage*>(over))
        dialog->m_financePage = over;
    ModalOptions modal;
    modal.maxWidth = kCharterDialogWidth;
    // The step needs the room: at 1280×720 the form keeps most of the window's height.
    modal.maxHeightShare = 0.94;
    // Only Cancel, Escape or a save close it; Escape is refused while saving.
    modal.dismissible = false;
    QCoro::Task<std::optional<CharterEditorSaved>> shown = presentForm<CharterEditorSaved>(over, dialog, modal);
    const std::optional<CharterEditorSaved> saved = co_await std::move(shown);
    if (!saved)
        co_return std::nullopt;
    co_return saved->charter;
}

CharterEditorDialog::CharterEditorDialog(AccountDatabase& records, CharterEditorValues values, Options options,
                                         const QSize& window)
    : m_records(records), m_values(std::move(values)), m_options(options),
      m_shared(records.sharedProjection() != nullptr),
      m_wizard(CharterEditorRules::useStepNavigation(m_values.mode, window))
{
    setObjectName(QStringLiteral("charterEditorDialog"));
    const QString& language = m_values.language;

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(24, 20, 24, 16);
    m_layout->setSpacing(12);
    QLabel* title = plainLabel(pickText(language, "Στοιχεία ναύλωσης", "Charter details"), 20, 600,
                               &ColorScheme::onSurface, this);
    title->setObjectName(QStringLiteral("charterDialogTitle"));
    m_layout->addWidget(title);

    m_error = plainLabel(QString(), 13, 600, &ColorScheme::error, this);
    m_error->setObjectName(QStringLiteral("charterErrorText"));
    m_error->hide();
    m_layout->addWidget(m_error);
    m_errorPlace = plainLabel(QString(), 12, 500, &ColorScheme::error, this);
    m_errorPlace->setObjectName(QStringLiteral("charterErrorPlace"));
    m_errorPlace->hide();
    m_layout->addWidget(m_errorPlace);
    // The totals stay in sight below whichever step scrolls.
    m_totals = plainLabel(QString(), 13, 600, &ColorScheme::onSurfaceVariant, this);
    m_totals->setObjectName(QStringLiteral("charterTotalsStrip"));
    m_totals->setWordWrap(true);
    m_layout->addWidget(m_totals);
    // The buttons and the totals label must exist before showStep, which updates both through
    // refreshTotals and updateActions.
    buildActions();
    showStep();
}

QSize CharterEditorDialog::sizeHint() const
{
    // As tall as the overlay lets it be: the steps scroll inside.
    return QSize(kCharterDialogWidth, 4000);
}

bool CharterEditorDialog::hasHeightForWidth() const
{
    // Sized by its steps' wrapped texts, the dialog would change height from step to step and
    // move the step buttons away from under the pointer.
    return false;
}

// A step outside the range is ignored, so moveBy(-1) on the first step changes nothing and leaves
// the page as it is.
void CharterEditorDialog::goToStep(int step)
{
    if (step < 0 || step >= CharterEditorRules::kStepCount)
        return;
    cedDropFocus();
    m_current = step;
    showStep();
}

void CharterEditorDialog::moveBy(int delta)
{
    goToStep(m_current + delta);
}

// Replaces the header and page for m_current and brings the totals and buttons in line with them.
// It also serves to redraw the same step after the navigation form changed.
void CharterEditorDialog::showStep()
{
    // The header and the page go later: a button of theirs may be in its own signal.
    for (QWidget* old : {m_header.data(), m_page.data()}) {
        // Both are null on the first call, from the constructor.
        if (old) {
            // Leaving the layout at once keeps the insert positions below right, and hiding keeps
            // the old widgets from showing until their deferred deletion.
            m_layout->removeWidget(old);
            old->hide();
            old->deleteLater();
        }
    }
    m_header = buildHeader(this);
    // Position 1 is right after the title and 2 follows the header, which puts both above the
    // error lines, totals and buttons added in the constructor.
    m_layout->insertWidget(1, m_header);
    m_page = buildPage(currentStep());
    // The stretch of 1 gives the page the height the other rows leave over.
    m_layout->insertWidget(2, m_page, 1);
    refreshTotals();
    updateActions();
}

// Recomputes the strip from the current texts, both when a step is shown and when a step page
// reports a change.
void CharterEditorDialog::refreshTotals()
{
    using Kind = CharterLiveFigures::Kind;
    const QString& language = m_values.language;
    QStringList parts;
    for (const auto& [kind, greek, english] : {std::tuple{Kind::CustomerTotal, "Πληρωμές", "Payments"},
                                               std::tuple{Kind::OwnerNet, "Καθαρό ιδιοκτήτη", "Owner net"},
                                               std::tuple{Kind::Balance, "Υπόλοιπο", "Balance"}}) {
        const CharterLiveFigures::Figure figure = CharterLiveFigures::figure(
            kind, m_values.texts, m_values.depositMethod, m_values.cleaningPaidBy);
        // One figure whose amounts need checking replaces the whole strip, so no partial totals
        // stand beside the notice.
        if (figure.checkAmounts) {
            m_totals->setText(CharterLiveFigures::checkAmountsText(language));
            return;
        }
        // A figure without an amount shows a dash, which keeps it apart from a real 0.
        parts << pickText(language, greek, english) + QStringLiteral(": ")
                + (figure.amount ? Money::wideText(*figure.amount) : QStringLiteral("–"));
    }
    m_totals->setText(parts.join(QStringLiteral("  ·  ")));
}

// Sets visibility and enabled state from m_current, m_wizard, m_saving and the options. Call it
// after a change to any of these; m_header and m_page must exist by then.
void CharterEditorDialog::updateActions()
{
    const bool last = m_current + 1 == CharterEditorRules::kStepCount;
    m_back->setVisible(m_wizard && m_current > 0);
    m_next->setVisible(m_wizard && !last);
    // With write access, the chip form shows Save on every step. The wizard shows it on the last
    // step, or throughout when m_options.saved is set.
    m_save->setVisible(m_options.canWrite && (!m_wizard || m_options.saved || last));
    m_save->setEnabled(!m_saving);
    m_save->setText(buttonText(m_saving ? pickText(m_values.language, "Αποθήκευση…", "Saving…")
                                        : pickText(m_values.language, "Αποθήκευση", "Save")));
    m_cancel->setEnabled(!m_saving);
    // Disabling both keeps the user from changing step or editing fields while the write is
    // awaited.
    m_header->setEnabled(!m_saving);
    m_page->setEnabled(!m_saving);
}

// Builds a step line with a progress bar for the wizard, or a row of chips with the step line
// below. Nothing is updated in place: the header is built anew for each shown step, so the current
// step is fixed at construction.
QWidget* CharterEditorDialog::buildHeader(QWidget* parent)
{
    const QString& language = m_values.language;
    const AppTheme theme = AppTheme::current();
    auto* header = new QWidget(parent);
    header->setObjectName(QStringLiteral("charterStepHeader"));
    if (m_wizard) {
        auto* column = new QVBoxLayout(header);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        QLabel* line = plainLabel(CharterEditorRules::stepLine(currentStep(), language), 14, 600,
                                  &ColorScheme::onSurface, header);
        line->setObjectName(QStringLiteral("charterStepLine"));
        column->addWidget(line);
        auto* progress = new QProgressBar(header);
        progress->setObjectName(QStringLiteral("charterStepProgress"));
        progress->setRange(0, CharterEditorRules::kStepCount);
        // Steps count from 0 but the bar from 1, so the first step already shows some progress and
        // the last one fills it.
        progress->setValue(currentStep() + 1);
        progress->setTextVisible(false);
        progress->setFixedHeight(6);
        progress->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                                               "QProgressBar::chunk { background: %2; border-radius: 3px; }")
                                    .arg(theme.scheme.surfaceContainerHighest.name(), theme.scheme.primary.name()));
        column->addWidget(progress);
        return header;
    }
    // One row of small step chips and the current step's title: the step keeps the height.
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    for (int step = 0; step < CharterEditorRules::kStepCount; ++step) {
        const bool current = step == m_current;
        auto* button = new QToolButton(header);
        // Object names and labels count from 1: step 0 is charterStepButton_1 and reads "1".
        button->setObjectName(QStringLiteral("charterStepButton_%1").arg(step + 1));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        const QColor ink = current ? theme.scheme.onPrimaryContainer : theme.scheme.onSurfaceVariant;
        button->setIcon(charterSignIcon(charterStepSign(step), 18, ink));
        button->setIconSize(QSize(18, 18));
        const QString title = CharterEditorRules::stepTitle(step, language);
        button->setText(QString::number(step + 1));
        button->setToolTip(title);
        button->setAccessibleName(title);
        // A click toggles a checkable button by itself, but goToStep then rebuilds the row, so the
        // checked chip again follows m_current.
        button->setCheckable(true);
        button->setChecked(current);
        button->setCursor(Qt::PointingHandCursor);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setFixedHeight(34);
        button->setStyleSheet(
            QStringLiteral(
                "QToolButton { background: %1; color: %2; border: 1px solid %3; border-radius: 8px; padding: 2px 4px; }")
                .arg((current ? theme.scheme.primaryContainer : theme.scheme.surfaceContainerLow).name(), ink.name(),
                     (current ? theme.scheme.primary : theme.scheme.outlineVariant).name()));
        connect(button, &QToolButton::clicked, this, [this, step] { goToStep(step); });
        chips->addWidget(button, 1);
    }
    column->addLayout(chips);
    QLabel* line = plainLabel(CharterEditorRules::stepLine(currentStep(), language), 14, 600, &ColorScheme::onSurface,
                              header);
    line->setObjectName(QStringLiteral("charterStepLine"));
    column->addWidget(line);
    return header;
}

// Creates the widget of one step inside a scrolling page. The content is a child of the canvas and
// goes with the page when showStep deletes it.
QWidget* CharterEditorDialog::buildPage(int step)
{
    const bool readOnly = !m_options.canWrite;
    // Each step scrolls on its own, under the header and above the actions.
    auto* page = new ScrollColumn(QStringLiteral("charterStepPage"), 12, this);
    QWidget* canvas = page->canvas();
    QWidget* content = nullptr;
    switch (step) {
    case 0:
        content = new CharterStepCharter(m_values, readOnly, canvas);
        break;
    case 1:
        content = new CharterStepPlatform(m_values, readOnly, canvas);
        break;
    case 2:
        content = new CharterStepPayments(m_values, readOnly, canvas);
        break;
    case 3:
        content = new CharterStepCosts(m_values, readOnly, canvas);
        break;
    case 4:
        content = new CharterStepTotals(m_values, readOnly, canvas);
        break;
    case 5: {
        auto* handover = new CharterStepHandover(m_values, m_shared, m_options.saved, readOnly, canvas);
        // The step only asks for the handover; the dialog opens it, since it holds the records and
        // the finance page the flow needs.
        connect(handover, &CharterStepHandover::handoverRequested, this,
                [this](bool checkout) { openHandover(checkout); });
        content = handover;
        break;
    }
    // Takes the remaining step. goToStep keeps the number within kStepCount, so a step added there
    // needs its own case or it would show passengers.
    default:
        content = new CharterStepPassengers(m_records, m_values, {m_shared, m_options.saved, m_options.canWrite},
                                            canvas);
        break;
    }
    // Content that is not a CharterStepPage is still shown, but its edits do not refresh the
    // totals.
    if (auto* stepPage = qobject_cast<CharterStepPage*>(content))
        connect(stepPage, &CharterStepPage::changed, this, &CharterEditorDialog::refreshTotals);
    page->column()->setContentsMargins(0, 0, 8, 8);
    page->column()->addWidget(content);
    // The trailing stretch keeps a short step at the top of the page.
    page->column()->addStretch(1);
    return page;
}

// Runs once, from the constructor. The buttons outlive the step changes, and updateActions later
// adjusts their state.
void CharterEditorDialog::buildActions()
{
    const QString& language = m_values.language;
    const AppTheme theme = AppTheme::current();
    m_actions = new QWidget(this);
    auto* row = new QHBoxLayout(m_actions);
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(8);
    m_cancel = new QPushButton(buttonText(pickText(language, "Ακύρωση", "Cancel")), m_actions);
    m_cancel->setObjectName(QStringLiteral("charterCancel"));
    m_cancel->setProperty("outlined", true);
    // Closing without a value is what makes ask return nothing.
    connect(m_cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    row->addWidget(m_cancel);
    row->addStretch(1);
    m_back = new QPushButton(nauticalIcon(NauticalIcon::ArrowBack, 18, theme.scheme.primary),
                             buttonText(pickText(language, "Πίσω", "Back")), m_actions);
    m_back->setObjectName(QStringLiteral("charterBack"));
    m_back->setProperty("outlined", true);
    connect(m_back, &QPushButton::clicked, this, [this] { moveBy(-1); });
    row->addWidget(m_back);
    m_next = new QPushButton(buttonText(pickText(language, "Επόμενο", "Next")), m_actions);
    m_next->setObjectName(QStringLiteral("charterNext"));
    m_next->setProperty("outlined", true);
    connect(m_next, &QPushButton::clicked, this, [this] { moveBy(1); });
    row->addWidget(m_next);
    m_save = new QPushButton(buttonText(pickText(language, "Αποθήκευση", "Save")), m_actions);
    m_save->setObjectName(QStringLiteral("charterSave"));
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    row->addWidget(m_save);
    m_layout->addWidget(m_actions);
}

// Switches to the step that holds the key, finds its widget and scrolls to it. Returns null when
// the key belongs to no step or the page has no such widget; the step may have changed even then.
QWidget* CharterEditorDialog::showField(const QString& key)
{
    const std::optional<int> step = CharterEditorRules::stepOfField(key);
    if (!step)
        return nullptr;
    if (*step != m_current)
        goToStep(*step);
    // Read after goToStep, which puts a new page in m_page.
    auto* page = qobject_cast<ScrollColumn*>(m_page.data());
    if (!page)
        return nullptr;
    // Two naming forms are tried in turn: for "cleaning_date" first charter_cleaning_date, then
    // charterField_cleaning_date.
    QWidget* field = page->canvas()->findChild<QWidget*>(QStringLiteral("charter_") + key);
    if (!field)
        field = page->canvas()->findChild<QWidget*>(QStringLiteral("charterField_") + key);
    if (field)
        bringFieldIntoView(field);
    return field;
}

// Sets the message and the place line together, tied to the same field, so neither is left over
// from an earlier failure.
void CharterEditorDialog::showError(const QString& text, const QString& place, QWidget* field)
{
    showFieldLine(m_error, text, field);
    showFieldLine(m_errorPlace, place, field);
}

// Works in two stages: the values are turned into a row, where a refusal leads to the field, and
// then the row is written, where a failure leaves the form open for another try.
QCoro::Task<> CharterEditorDialog::save()
{
    // A second request during the write ends here, so one form never has two writes running.
    if (m_saving)
        co_return;
    // Taken before the await, so that the code after it can tell whether the dialog still exists.
    ScreenGuard guard(this);
    Row row;
    QString failingKey;
    try {
        // Throws before anything is stored and names the refused field in failingKey, which the
        // handler uses to find the step.
        row = CharterSave::rowForSave(m_values, &failingKey);
    } catch (...) {
        const QString text = CharterSave::failureText(std::current_exception(), m_values.language);
        const QString place = CharterEditorRules::refusalPlace(failingKey, m_values.language);
        // Shown before the step scrolls to the field, which then stays where it was scrolled to;
        // the lines go at the field's next edit.
        showError(text, place);
        // The message is set again with the field because the field is known only after showField
        // has built its step.
        if (QWidget* field = showField(failingKey))
            showError(text, place, field);
        co_return;
    }
    // Set before the await, as events are handled during it and Cancel, Escape and Save all depend
    // on this flag.
    m_saving = true;
    showError(QString());
    updateActions();
    std::exception_ptr failure;
    try {
        QCoro::Task<> stored = CharterSave::persistCharter(m_records, m_values, row);
        co_await std::move(stored);
    } catch (...) {
        // Kept for later, since the guard must be asked before the handling touches any member.
        failure = std::current_exception();
    }
    if (!guard.ok())
        co_return;
    if (failure) {
        // Reset on failure only. After a success the flag stays set until the dialog is gone, so a
        // late click on Save starts nothing.
        m_saving = false;
        showError(CharterSave::failureText(failure, m_values.language));
        updateActions();
        co_return;
    }
    // The row travels in the closing value and becomes the result of ask.
    ModalOverlay::close(this, QVariant::fromValue(CharterEditorSaved{row}));
}

void CharterEditorDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Accepted even while saving, so the key does not travel on to a parent widget that might
        // act on it.
        event->accept();
        if (!m_saving)
            ModalOverlay::close(this);
        return;
    }
    QWidget::keyPressEvent(event);
}

void CharterEditorDialog::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A window made smaller or larger may change how the steps are reached.
    if (!window() || window() == this)
        return;
    const bool wizard = CharterEditorRules::useStepNavigation(m_values.mode, window()->size());
    // Rebuilding only on a real change spares the page, its scroll position and its focus during
    // an ordinary resize. m_current is untouched, so the same step comes back.
    if (wizard != m_wizard) {
        m_wizard = wizard;
        showStep();
    }
}

// Opens the handover form for check-out or the other direction and waits until it ends. For a
// bareboat check-out it also passes a callback that brings the cleaning details back into this
// editor.
QCoro::Task<> CharterEditorDialog::openHandover(bool checkout)
{
    std::function<void(const BareboatCleaning&)> onCleaningSaved;
    if (checkout && m_values.isBareboatCharter()) {
        // The callback can outlive the dialog, so it holds a guarded pointer and does nothing once
        // the editor is gone.
        QPointer<CharterEditorDialog> editor(this);
        onCleaningSaved = [editor](const BareboatCleaning& cleaning) {
            if (!editor)
                return;
            CharterEditorValues& values = editor->m_values;
            // Copied into the open values so that a later save of this editor works with the new
            // cleaning details and not with those it was opened with.
            values.cleaningPaidBy = cleaning.paidBy;
            values.texts.insert(QStringLiteral("cleaning_provider"), cleaning.provider);
            values.texts.insert(QStringLiteral("cleaning_date"), cleaning.date);
            values.texts.insert(QStringLiteral("cleaning_notes"), cleaning.notes);
            // The amount arrives in cents but the editor keeps its amounts as text, hence the
            // conversion.
            values.texts.insert(QStringLiteral("cleaning_cents"), Money::fromCents(cleaning.cents).plainText());
        };
    }
    // The cast gives null when there is no finance page or it has been destroyed meanwhile.
    QCoro::Task<> editing = editBareboatDetails(this, dynamic_cast<CharterPage*>(m_financePage.data()), m_records,
                                                m_values.uuid, checkout, m_values.language, std::move(onCleaningSaved));
    co_await std::move(editing);
}

} // namespace pelorin
