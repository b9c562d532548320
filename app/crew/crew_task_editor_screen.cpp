/*
 * Edits one shared task in a form whose widgets are thrown away and rebuilt, while the values live
 * in m_form. User edits are written there at once, so a rebuild after a theme change, a language
 * change or a failed save shows what was entered. Saving passes the form to the m_send callback
 * given at construction and waits: success closes the page with the form as its result, failure
 * stays in m_failure and is shown by the next rebuild.
 */
#include "app/crew/crew_task_editor_screen.h"

#include "app/core/clock.h"
#include "app/core/errors.h"
#include "app/core/language_controller.h"
#include "app/core/texts.h"
#include "app/crew/crew_boat_rules.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/centred_list.h"
#include "app/ui/column_fields.h"
#include "app/ui/column_card.h"
#include "app/ui/dialogs.h"
#include "app/ui/field_message.h"
#include "app/ui/nautical_app_bar.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/page_frame.h"
#include "app/ui/plain_label.h"
#include "app/ui/root_navigator.h"
#include "app/ui/screen_guard.h"
#include "app/ui/theme_controller.h"
#include "app/ui/transient_bar.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelorin {

namespace {

constexpr int kTaskNotesLimit = 4000;

QString taskEditorLanguage()
{
    return LanguageController::instance().language();
}

QLabel* taskEditorCaption(const QString& text, QWidget* canvas)
{
    return plainLabel(text, 13, 500, AppTheme::current().scheme.onSurfaceVariant, canvas);
}

} // namespace

CrewTaskEditorScreen::CrewTaskEditorScreen(SharedTaskForm form, std::vector<JsonValue> roster, bool chooseAssignee,
                                           Send send, QWidget* parent)
    : QWidget(parent), m_form(std::move(form)), m_roster(std::move(roster)), m_chooseAssignee(chooseAssignee),
      m_send(std::move(send))
{
    setObjectName(QStringLiteral("crewTaskEditor"));
    const PageFrame frame = addPageFrame(this, 720, QMargins(16, 16, 16, 32));
    m_bar = frame.bar;
    m_list = frame.list;
    // Both signals lead to a full rebuild because captions, colours and icons are fixed when the
    // widgets are made.
    connect(&ThemeController::instance(), &ThemeController::changed, this, &CrewTaskEditorScreen::rebuild);
    connect(&LanguageController::instance(), &LanguageController::changed, this, &CrewTaskEditorScreen::rebuild);
    rebuild();
}

void CrewTaskEditorScreen::rebuild()
{
    m_bar->setTitle(pickText(taskEditorLanguage(), "Κοινή εργασία", "Shared task"));
    const QString language = taskEditorLanguage();
    // The old fields go, and with them whatever only they knew, such as the cursor position and
    // the focus.
    m_list->clear();
    QWidget* canvas = m_list->widget();
    QVBoxLayout* column = m_list->column();
    column->setSpacing(8);

    const QString titleLabel = pickText(language, "Τίτλος *", "Title *");
    column->addWidget(taskEditorCaption(titleLabel, canvas));
    auto* title = new QLineEdit(m_form.title, canvas);
    title->setObjectName(QStringLiteral("taskTitle"));
    title->setAccessibleName(titleLabel);
    title->setMaxLength(160);
    title->setMinimumHeight(40);
    // Typing updates the form without a rebuild, which would replace the field under the user's
    // hands.
    connect(title, &QLineEdit::textEdited, this, [this](const QString& text) { m_form.title = text; });
    column->addWidget(title);
    // The form works out from the failure text which field is at fault. Other failures show only
    // in the card further down.
    const bool titleFaulty = !m_failure.isEmpty() && m_form.faultField(m_failure) == QLatin1String("title");
    if (titleFaulty)
        setFieldMessage(title, m_failure);

    const QString notesLabel = pickText(language, "Σημειώσεις", "Notes");
    column->addWidget(taskEditorCaption(notesLabel, canvas));
    auto* notes = new QPlainTextEdit(m_form.notes, canvas);
    notes->setObjectName(QStringLiteral("taskNotes"));
    notes->setAccessibleName(notesLabel);
    notes->setTabChangesFocus(true);
    const QMargins frame = notes->contentsMargins();
    // Room for five lines plus the margins: with a line spacing of 18, a document margin of 4 and
    // a frame of 1, that is 90 + 8 + 2 + 4 = 104 pixels.
    notes->setFixedHeight(notes->fontMetrics().lineSpacing() * 5 + int(notes->document()->documentMargin() * 2)
                          + frame.top() + frame.bottom() + 4);
    connect(notes, &QPlainTextEdit::textChanged, this, [this, notes] {
        QString text = notes->toPlainText();
        // QPlainTextEdit has no length limit of its own, so the text is cut after the change: 4005
        // characters become the first 4000. Notes that arrive longer stay whole until the first
        // edit.
        if (text.size() > kTaskNotesLimit) {
            text.truncate(kTaskNotesLimit);
            // Without the blocker setPlainText would call this handler again from within itself.
            // Setting the text also sends the cursor to the start, hence the move to the end.
            const QSignalBlocker quiet(notes);
            notes->setPlainText(text);
            notes->moveCursor(QTextCursor::End);
        }
        m_form.notes = text;
    });
    column->addWidget(notes);

    const QString statusLabel = pickText(language, "Κατάσταση", "Status");
    column->addWidget(taskEditorCaption(statusLabel, canvas));
    auto* status = new QComboBox(canvas);
    status->setObjectName(QStringLiteral("taskStatus"));
    status->setAccessibleName(statusLabel);
    status->setMinimumHeight(40);
    // A status missing from the list leaves the first entry showing, while the form keeps its own
    // value until the user picks one.
    for (const QString& key : crewTaskStatuses()) {
        status->addItem(crewTaskStatusLabel(key, language), key);
        if (key == m_form.status)
            status->setCurrentIndex(status->count() - 1);
    }
    // activated is sent for a user's pick and not for setCurrentIndex, so filling the box does not
    // write to the form.
    connect(status, &QComboBox::activated, this,
            [this, status](int index) { m_form.status = status->itemData(index).toString(); });
    column->addWidget(status);

    column->addWidget(dueDateRow(canvas));

    // Without this choice the form's assignee is sent back just as it came.
    if (m_chooseAssignee) {
        const QString assignLabel = pickText(language, "Ανάθεση σε", "Assign to");
        column->addWidget(taskEditorCaption(assignLabel, canvas));
        auto* assignee = new QComboBox(canvas);
        assignee->setObjectName(QStringLiteral("taskAssignee"));
        assignee->setAccessibleName(assignLabel);
        assignee->setMinimumHeight(40);
        // Its data is an empty id, so picking it clears the assignee.
        assignee->addItem(pickText(language, "Χωρίς ανάθεση", "Unassigned"), QString());
        for (const JsonValue& member : m_roster) {
            const QString id = crewFieldText(member, QStringLiteral("id"));
            assignee->addItem(crewAssigneeLabel(member, language), id);
            // The test for an empty id matters for an unassigned task: its empty assigneeUid would
            // otherwise match a member without an id.
            if (!id.isEmpty() && id == m_form.assigneeUid)
                assignee->setCurrentIndex(assignee->count() - 1);
        }
        // Without a pick the task keeps its assignee, also one no longer in the roster.
        connect(assignee, &QComboBox::activated, this,
                [this, assignee](int index) { m_form.assigneeUid = assignee->itemData(index).toString(); });
        column->addWidget(assignee);
    }

    if (!m_failure.isEmpty()) {
        QFrame* card = columnCard(QStringLiteral("taskSaveFailure"), canvas);
        QLabel* reason = plainLabel(pickText(language, "Η αποθήκευση απέτυχε: ", "Saving failed: ") + m_failure, 14,
                                    500, AppTheme::current().scheme.error, card);
        reason->setObjectName(QStringLiteral("taskSaveFailureText"));
        reason->setWordWrap(true);
        card->layout()->addWidget(reason);
        column->addSpacing(8);
        column->addWidget(card);
    }
    // Made anew on each rebuild, so m_saveButton has to be replaced too. Passing m_saving tells a
    // button built in the middle of a save that one is running.
    m_saveButton = addColumnSaveButton(column, canvas, language, QStringLiteral("taskSave"), m_saving);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    // Done last, once all the fields are in place, so the user can correct the title at once.
    if (titleFaulty)
        title->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> CrewTaskEditorScreen::save()
{
    // The flag, not the button, is what stops a second save: it outlives a rebuild that replaces
    // the button.
    if (m_saving)
        co_return;
    m_saving = true;
    m_saveButton->setEnabled(false);
    // The screen can be closed while the save is under way. The guard is asked after the wait,
    // before any member is touched again.
    ScreenGuard guard(this);
    QString failure;
    try {
        // The call itself stands inside the try, so an exception thrown before the first wait is
        // reported like a later one.
        QCoro::Task<> sending = m_send(m_form);
        co_await std::move(sending);
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    if (!guard.ok())
        co_return;
    m_saving = false;
    // The text doubles as the outcome: empty means that the task was sent.
    if (failure.isEmpty()) {
        RootNavigator::of(this).popPage(this, QVariant::fromValue(m_form));
        co_return;
    }
    // Both m_saving and m_failure have to be set before rebuild, which reads them for the new
    // button and the failure card.
    m_failure = failure;
    rebuild();
    TransientBar::show(this, pickText(taskEditorLanguage(), "Η αποθήκευση απέτυχε: ", "Saving failed: ") + failure);
}

QWidget* CrewTaskEditorScreen::dueDateRow(QWidget* canvas)
{
    const QString language = taskEditorLanguage();
    const AppTheme theme = AppTheme::current();
    QFrame* card = columnCard(QStringLiteral("taskDueDateRow"), canvas);
    auto* row = new QHBoxLayout;
    auto* open = new QPushButton(card);
    open->setObjectName(QStringLiteral("taskDueDate"));
    open->setFlat(true);
    open->setCursor(Qt::PointingHandCursor);
    open->setText(buttonText(pickText(language, "Προθεσμία", "Due date") + QStringLiteral(": ")
                             + (m_form.dueDate.isEmpty() ? QStringLiteral("—") : m_form.dueDate)));
    // The colour is written into the style sheet, so it follows a theme change only through a
    // rebuild.
    open->setStyleSheet(
        QStringLiteral("text-align: left; padding: 4px 0px; color: %1;").arg(theme.scheme.onSurface.name()));
    connect(open, &QPushButton::clicked, this, [this] { pickDueDate(); });
    row->addWidget(open, 1);
    auto* clear = new QToolButton(card);
    clear->setObjectName(QStringLiteral("taskDueDateClear"));
    const QString clearLabel = pickText(language, "Καθαρισμός προθεσμίας", "Clear due date");
    clear->setIcon(nauticalIcon(NauticalIcon::Close, 20, theme.scheme.onSurfaceVariant));
    clear->setToolTip(clearLabel);
    clear->setAccessibleName(clearLabel);
    clear->setAutoRaise(true);
    clear->setCursor(Qt::PointingHandCursor);
    connect(clear, &QToolButton::clicked, this, [this] {
        m_form.dueDate.clear();
        rebuild();
    });
    row->addWidget(clear);
    // addLayout belongs to box layouts, hence the cast; columnCard has to keep giving its card a
    // QVBoxLayout.
    qobject_cast<QVBoxLayout*>(card->layout())->addLayout(row);
    return card;
}

QCoro::Task<> CrewTaskEditorScreen::pickDueDate()
{
    ScreenGuard guard(this);
    const QString language = taskEditorLanguage();
    const QDate today = Clock::instance().now().date();
    // The days on offer run from 1 January 2000 to 1 January 2100. The form picks the starting day
    // and is given today to work from.
    QCoro::Task<std::optional<QDate>> picking = Dialogs::pickDate(
        this, pickText(language, "Προθεσμία", "Due date"), m_form.pickerStart(today), QDate(2000, 1, 1),
        QDate(2100, 1, 1), pickText(language, "\u039F\u039A", "OK"), pickText(language, "Ακύρωση", "Cancel"));
    const std::optional<QDate> picked = co_await std::move(picking);
    // Cancelling gives no date and leaves the due date as it was; clearing it is the other
    // button's work.
    if (!picked || !guard.ok())
        co_return;
    m_form.pickDueDate(*picked);
    // The row shows the date as fixed button text, so a new date appears only after a rebuild.
    rebuild();
}

} // namespace pelorin
