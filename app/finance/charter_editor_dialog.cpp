/*
 * Runs the charter editor as a modal dialog and gives the saved row back to the code that awaited
 * it. The edited values live in the dialog and are handed to one step page at a time; changing
 * step throws the header and page away and builds new ones from those values. Saving turns the
 * values into a row, stores it asynchronously and closes with true, which is how the waiting
 * coroutine tells a save from a cancel. The steps are reached one by one with Back and Next or
 * through a grid of buttons, depending on mode and window size. While a save runs, editing, moving
 * and closing are all held back.
 */
#include "app/finance/charter_editor_dialog.h"

#include "app/core/texts.h"
#include "app/finance/bareboat_details_flow.h"
#include "app/finance/boat_finances_screen.h"
#include "app/finance/charter_editor_icons.h"
#include "app/finance/charter_editor_rules.h"
#include "app/finance/charter_live_figures.h"
#include "app/finance/charter_save.h"
#include "app/finance/charter_step_charter.h"
#include "app/finance/charter_step_costs.h"
#include "app/finance/charter_step_handover.h"
#include "app/finance/charter_step_passengers.h"
#include "app/finance/charter_step_payments.h"
#include "app/finance/charter_step_platform.h"
#include "app/finance/charter_step_totals.h"
#include "app/store/account_database.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/modal_overlay.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/plain_label.h"
#include "app/ui/screen_guard.h"
#include "app/ui/scroll_column.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr int kCharterDialogWidth = 620;

// Called before a step is torn down, so a field that hands over its text on losing focus can do so
// while its page still exists.
void cedDropFocus()
{
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
}

} // namespace

QCoro::Task<std::optional<Row>> CharterEditorDialog::ask(QWidget* over, AccountDatabase& records, CharterEditorValues values,
                                                         Options options)
{
    // The dialog has no window of its own yet, so the size of the caller's window decides how the
    // steps are first reached.
    auto* dialog = new CharterEditorDialog(records, std::move(values), options, over->window()->size());
    // Null when the editor is opened over something other than the finance page.
    dialog->m_financePage = qobject_cast<BoatFinancesScreen*>(over);
    // The shared pointer is taken before waiting, so the result can still be read if the dialog is
    // gone once the overlay has closed.
    const std::shared_ptr<std::optional<Row>> saved = dialog->m_savedRow;
    ModalOptions modal;
    modal.maxWidth = kCharterDialogWidth;
    modal.maxHeightShare = 0.78;
    // Only Cancel, Escape or a save close it; Escape is refused while saving.
    modal.dismissible = false;
    QCoro::Task<QVariant> shown = ModalOverlay::present(over, dialog, modal);
    const QVariant result = co_await std::move(shown);
    // Anything but a valid true result counts as no save, and the caller gets no row.
    co_return result.isValid() && result.toBool() ? *saved : std::nullopt;
}

// The values are moved into the member first, so the step navigation must be worked out from
// m_values; the parameter is already emptied by then.
CharterEditorDialog::CharterEditorDialog(AccountDatabase& records, CharterEditorValues values, Options options, const QSize& window)
    : m_records(records)
    , m_values(std::move(values))
    , m_options(options)
    , m_shared(records.sharedProjection() != nullptr)
    , m_wizard(CharterEditorRules::useStepNavigation(m_values.mode, window))
{
    setObjectName(QStringLiteral("charterEditorDialog"));
    const QString& language = m_values.language;
    const AppTheme theme = AppTheme::current();

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(24, 20, 24, 16);
    m_layout->setSpacing(12);
    QLabel* title = plainLabel(pickText(language, "Στοιχεία ναύλωσης", "Charter details"), 20, 600, theme.scheme.onSurface, this);
    title->setObjectName(QStringLiteral("charterDialogTitle"));
    m_layout->addWidget(title);

    m_error = plainLabel(QString(), 13, 600, theme.scheme.error, this);
    m_error->setObjectName(QStringLiteral("charterErrorText"));
    m_error->hide();
    m_layout->addWidget(m_error);
    // The actions have to exist before the first step is shown, because showStep ends in
    // updateActions, which uses the buttons.
    buildActions();
    showStep();
}

QSize CharterEditorDialog::sizeHint() const
{
    // As tall as the overlay lets it be: the steps scroll inside.
    return QSize(kCharterDialogWidth, 4000);
}

void CharterEditorDialog::goToStep(int step)
{
    // A step out of range is ignored, so moveBy may pass -1 or kStepCount without checking.
    if (step < 0 || step >= CharterEditorRules::kStepCount)
        return;
    cedDropFocus();
    m_current = step;
    // This runs even for the step already shown. A click on the current step's checkable button
    // would otherwise leave it unchecked; the new header checks it again.
    showStep();
}

void CharterEditorDialog::moveBy(int delta)
{
    goToStep(m_current + delta);
}

void CharterEditorDialog::showStep()
{
    // The header and the page go later: a button of theirs may be in its own signal.
    for (QWidget* old : {m_header.data(), m_page.data()}) {
        // Both are empty on the first call. Later the old widgets leave the layout at once and are
        // hidden, since they live on until the event loop deletes them.
        if (old) {
            m_layout->removeWidget(old);
            old->hide();
            old->deleteLater();
        }
    }
    m_header = buildHeader(this);
    // The layout holds title, error and actions here. The header goes in at 1 and the page at 2,
    // giving title, header, page, error, actions, so an error shows between the page and the
    // buttons. The fixed positions hold only because the old pair was removed first.
    m_layout->insertWidget(1, m_header);
    m_page = buildPage(currentStep());
    m_layout->insertWidget(2, m_page, 1);
    // The new header and page start enabled, so the saving state has to be applied to them again.
    updateActions();
}

void CharterEditorDialog::updateActions()
{
    const bool last = m_current + 1 == CharterEditorRules::kStepCount;
    m_back->setVisible(m_wizard && m_current > 0);
    m_next->setVisible(m_wizard && !last);
    // Without write permission there is no Save. A new charter in step-by-step mode gets it only
    // on the last step, while a stored one can be saved from each step.
    m_save->setVisible(m_options.canWrite && (!m_wizard || m_options.saved || last));
    m_save->setEnabled(!m_saving);
    m_save->setText(buttonText(m_saving ? pickText(m_values.language, "Αποθήκευση…", "Saving…") : pickText(m_values.language, "Αποθήκευση", "Save")));
    m_cancel->setEnabled(!m_saving);
    // Disabling the header and page as well keeps the values from being edited or the step from
    // being changed while they are being stored.
    m_header->setEnabled(!m_saving);
    m_page->setEnabled(!m_saving);
}

QWidget* CharterEditorDialog::buildHeader(QWidget* parent)
{
    const QString& language = m_values.language;
    const AppTheme theme = AppTheme::current();
    auto* header = new QWidget(parent);
    header->setObjectName(QStringLiteral("charterStepHeader"));
    // In step-by-step mode the header only tells where the user is; moving is left to Back and
    // Next.
    if (m_wizard) {
        auto* column = new QVBoxLayout(header);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        QLabel* line = plainLabel(CharterEditorRules::stepLine(currentStep(), language), 14, 600, theme.scheme.onSurface, header);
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
    auto* grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    // The dialog's width less its side margins (2 × 24) and the two gaps between columns (2 × 8):
    // (620 - 48 - 16) / 3 = 185 pixels a button.
    const int buttonWidth = (kCharterDialogWidth - 48 - 16) / 3;
    for (int step = 0; step < CharterEditorRules::kStepCount; ++step) {
        const bool current = step == m_current;
        auto* button = new QToolButton(header);
        button->setObjectName(QStringLiteral("charterStepButton_%1").arg(step + 1));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        const QColor ink = current ? theme.scheme.onPrimaryContainer : theme.scheme.onSurfaceVariant;
        button->setIcon(charterSignIcon(charterStepSign(step), 22, ink));
        button->setIconSize(QSize(22, 22));
        const QString title = CharterEditorRules::stepTitle(step, language);
        // The title is cut to 185 - 16 = 169 pixels to leave room for padding; the tooltip keeps
        // it whole.
        button->setText(buttonText(button->fontMetrics().elidedText(title, Qt::ElideRight, buttonWidth - 16)));
        button->setToolTip(title);
        button->setCheckable(true);
        button->setChecked(current);
        button->setCursor(Qt::PointingHandCursor);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumHeight(56);
        button->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: %2; border: 1px solid %3; border-radius: 10px; padding: 4px; }")
                                  .arg((current ? theme.scheme.primaryContainer : theme.scheme.surfaceContainerLow).name(), ink.name(),
                                       (current ? theme.scheme.primary : theme.scheme.outlineVariant).name()));
        connect(button, &QToolButton::clicked, this, [this, step] { goToStep(step); });
        // Three to a row: step 4 lands in row 1, column 1.
        grid->addWidget(button, step / 3, step % 3);
    }
    // Equal stretch keeps the three columns the same width whatever their titles.
    for (int col = 0; col < 3; ++col)
        grid->setColumnStretch(col, 1);
    return header;
}

QWidget* CharterEditorDialog::buildPage(int step)
{
    // Without write permission the steps are still shown, but told to be read-only.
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
        // The step only asks for the handover; the dialog opens it, as it holds the records, the
        // finance page and the values that the answer may change.
        connect(handover, &CharterStepHandover::handoverRequested, this, [this](bool checkout) { openHandover(checkout); });
        content = handover;
        break;
    }
    // Each step number after 5 leads to the passengers, so a step added later needs its own case
    // above.
    default:
        content = new CharterStepPassengers(m_records, m_values, {m_shared, m_options.saved, m_options.canWrite}, canvas);
        break;
    }
    page->column()->setContentsMargins(0, 0, 8, 8);
    page->column()->addWidget(content);
    // The stretch takes the spare height, so a short step stays at the top.
    page->column()->addStretch(1);
    return page;
}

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
    // Closes without a true result, so ask returns no row and the edits are dropped.
    connect(m_cancel, &QPushButton::clicked, this, [this] { ModalOverlay::close(this); });
    row->addWidget(m_cancel);
    row->addStretch(1);
    m_back = new QPushButton(nauticalIcon(NauticalIcon::ArrowBack, 18, theme.scheme.primary), buttonText(pickText(language, "Πίσω", "Back")), m_actions);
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

void CharterEditorDialog::showError(const QString& text)
{
    // An empty text hides the line, which is how save clears an earlier error.
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

// Checks and converts the values, stores the row and closes the dialog; after a failure the dialog
// stays open with the values as typed. The caller does not wait for it, so each failure has to be
// caught and shown here.
QCoro::Task<> CharterEditorDialog::save()
{
    // A second click during a save, or after one that succeeded, does nothing.
    if (m_saving)
        co_return;
    ScreenGuard guard(this);
    Row row;
    try {
        // Values that cannot become a row are reported before the saving state is set, so there is
        // nothing to undo on that path.
        row = CharterSave::rowForSave(m_values);
    } catch (...) {
        showError(CharterSave::failureText(std::current_exception(), m_values.language));
        co_return;
    }
    // Set before the wait, because the event loop runs on during it and clicks or Escape can
    // arrive.
    m_saving = true;
    showError(QString());
    updateActions();
    std::exception_ptr failure;
    try {
        QCoro::Task<> stored = CharterSave::persistCharter(m_records, m_values, row);
        co_await std::move(stored);
    } catch (...) {
        // The exception is only kept here and handled below, after the check that the dialog still
        // exists.
        failure = std::current_exception();
    }
    // The dialog may have been destroyed during the wait, so no member may be touched before this
    // check.
    if (!guard.ok())
        co_return;
    if (failure) {
        // Cleared before updateActions, which then enables the page and Save again for another
        // try.
        m_saving = false;
        showError(CharterSave::failureText(failure, m_values.language));
        updateActions();
        co_return;
    }
    *m_savedRow = row;
    // The row is put in the shared result before closing, since ask reads it once the overlay
    // answers true. The saving flag stays set, so no second save can start while the dialog
    // closes.
    ModalOverlay::close(this, true);
}

void CharterEditorDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape is accepted even during a save, when it does nothing, so that it does not travel
        // on to a parent widget that might close the overlay.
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
    // The step is rebuilt only when the answer changes; doing it at each resize would throw away
    // the page, with its focus and scroll position, while the window is dragged.
    const bool wizard = CharterEditorRules::useStepNavigation(m_values.mode, window()->size());
    if (wizard != m_wizard) {
        m_wizard = wizard;
        showStep();
    }
}

QCoro::Task<> CharterEditorDialog::openHandover(bool checkout)
{
    // Stays empty unless this is the checkout of a bareboat charter, the one case where the
    // cleaning is carried back into the editor.
    std::function<void(const BareboatCleaning&)> onCleaningSaved;
    if (checkout && m_values.isBareboatCharter()) {
        // The callback may run after the editor is gone, so it holds a guarded pointer and not the
        // dialog itself.
        QPointer<CharterEditorDialog> editor(this);
        onCleaningSaved = [editor](const BareboatCleaning& cleaning) {
            if (!editor)
                return;
            // The editor has its own copy of the cleaning values. Without this update a later save
            // would build its row from the old ones and undo what the handover stored.
            CharterEditorValues& values = editor->m_values;
            values.cleaningPaidBy = cleaning.paidBy;
            values.texts.insert(QStringLiteral("cleaning_provider"), cleaning.provider);
            values.texts.insert(QStringLiteral("cleaning_date"), cleaning.date);
            values.texts.insert(QStringLiteral("cleaning_notes"), cleaning.notes);
            // The amount goes back as text, because the editor keeps it among its typed fields:
            // the cents pass through moneyText first.
            values.texts.insert(QStringLiteral("cleaning_cents"), CharterLiveFigures::moneyText(cleaning.cents));
        };
    }
    QCoro::Task<> editing = editBareboatDetails(this, m_financePage, m_records, m_values.uuid, checkout, m_values.language, std::move(onCleaningSaved));
    co_await std::move(editing);
}

} // namespace pelorin
