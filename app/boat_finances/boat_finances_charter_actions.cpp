/*
 * Runs a charter's life on the boat finances page, from the button or card that opens it to the
 * messages after it is saved or deleted. The editor flow settles the boat and the crew mode, lets
 * the user edit, then passes the saved row to CharterWorkflow for its follow-ups. Deletion,
 * calendar sync and meter sync share charterRunForPage, which runs one workflow operation and
 * shows what failed. The page may close during any await, so a ScreenGuard is asked before the
 * page is touched again.
 */
#include "app/boat_finances/boat_finances_charter_actions.h"

#include "app/boat_finances/boat_finances_screen.h"
#include "app/boat_finances/charter_record_actions.h"
#include "app/boats/boat_access.h"
#include "app/charters/charter_editor_opening.h"
#include "app/charters/charter_screens.h"
#include "app/charters/charter_summary.h"
#include "app/charters/charter_workflow.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/texts.h"
#include "app/finance/boat_finances_icons.h"
#include "app/finance/boat_finances_pieces.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/ui/action_bar.h"
#include "app/ui/app_theme.h"
#include "app/ui/button_text.h"
#include "app/ui/dialogs.h"
#include "app/ui/nautical_icons.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace pelorin {

namespace {

// Opens the charter when the card's lines are clicked.
class CharterCardTap : public QObject {
public:
    // The filter keeps its own copy of the charter row. Its parent is the widget it watches, so
    // the two are destroyed together.
    CharterCardTap(BoatFinancesScreen* screen, Row charter, QObject* parent)
        : QObject(parent), m_screen(screen), m_charter(std::move(charter))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only a left button release opens the charter, and returning true ends its handling
        // there. Other events go on to the lines as usual.
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_screen->editCharter(m_charter);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    BoatFinancesScreen* m_screen;
    Row m_charter;
};

// The charter workflow of the page as it is now: its records, its language, whether it is shown.
CharterWorkflow charterWorkflowOf(BoatFinancesScreen* screen)
{
    // The workflow can outlive the page, so it gets a QPointer to ask with: the lambda answers
    // false once the page is destroyed.
    QPointer<BoatFinancesScreen> page(screen);
    return CharterWorkflow(AccountDatabaseContext::of(screen), screen->language(),
                           CharterWorkflow::Page{[page] { return !page.isNull(); }});
}

// Declared ahead because the calls form a circle: showing a failure offers a retry, the retry runs
// through charterRunForPage, and that shows failures again.
QCoro::Task<> charterConnectCalendar(BoatFinancesScreen* screen, QString charterUuid);

// Each failure told the way its step tells it: the booking calendar's with its retry.
void charterShowFailures(BoatFinancesScreen* screen, const CharterStepFailures& failures)
{
    for (const CharterStepFailure& failure : failures) {
        // connectRetry holds the uuid of the charter whose calendar step failed. Without one there
        // is nothing to retry, and a plain message is enough.
        if (!failure.connectRetry) {
            TransientBar::show(screen, failure.text);
            continue;
        }
        // The bar outlives the page; its retry then has nothing left to act on.
        QPointer<BoatFinancesScreen> page(screen);
        ActionBar::show(screen, failure.text, pickText(screen->language(), "Σύνδεση Calendar", "Connect Calendar"),
                        [page, uuid = *failure.connectRetry] {
            // The returned task is dropped on purpose of the click: a QCoro task starts when
            // called and runs on without being awaited.
            if (page)
                charterConnectCalendar(page, uuid);
        });
    }
}

// Runs one operation of the page's workflow and shows its failures while the page is there.
template <typename Operation> QCoro::Task<> charterRunForPage(BoatFinancesScreen* screen, Operation operation)
{
    // The operation is taken by value, so it and whatever its lambda captured live in this
    // coroutine's frame until the work is done.
    ScreenGuard guard(screen);
    // Held as a local across the await because the operation gets it by reference. A temporary
    // would be gone while the operation was still running.
    const CharterWorkflow workflow = charterWorkflowOf(screen);
    QCoro::Task<CharterStepFailures> running = operation(workflow);
    const CharterStepFailures failures = co_await std::move(running);
    if (guard.ok())
        charterShowFailures(screen, failures);
}

QCoro::Task<> charterConnectCalendar(BoatFinancesScreen* screen, QString charterUuid)
{
    // The uuid is captured by value, since the task goes on after this function has returned.
    return charterRunForPage(screen, [charterUuid](const CharterWorkflow& workflow) {
        return workflow.connectBookingCalendar(charterUuid);
    });
}

} // namespace

// Callers must be ready for null, which is the answer when the member lacks FinancesCreate.
// Otherwise the button belongs to the given parent, while its click is tied to the screen and is
// disconnected when the screen goes.
QPushButton* newCharterButton(BoatFinancesScreen* screen, const QString& language, const QString& objectName,
                              QWidget* parent)
{
    if (!BoatAccess::allows(screen, CrewPermission::FinancesCreate))
        return nullptr;
    const AppTheme theme = AppTheme::current();
    auto* button = new QPushButton(financeSignIcon(FinanceSign::Sailing, 20, theme.scheme.onPrimaryContainer),
                                   buttonText(QStringLiteral(" ") + pickText(language, "Νέα ναύλωση", "New charter")),
                                   parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(44);
    button->setStyleSheet(
        QStringLiteral(
            "QPushButton { background: %1; color: %2; border: none; border-radius: 12px; font-weight: 600; padding: 0 16px; }")
            .arg(theme.scheme.primaryContainer.name(), theme.scheme.onPrimaryContainer.name()));
    QObject::connect(button, &QPushButton::clicked, screen, [screen] { screen->editCharter(); });
    return button;
}

// Wraps ready-made lines in a row with the edit icon and the record actions beside them. The lines
// are reparented to the new row, so the row owns them afterwards and the caller must not delete
// them separately.
QWidget* charterCardLines(const FinancePageContext& context, const Row& charter, QWidget* lines, QWidget* parent)
{
    BoatFinancesScreen* screen = context.screen;
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    lines->setParent(row);
    lines->setCursor(Qt::PointingHandCursor);
    lines->installEventFilter(new CharterCardTap(screen, charter, lines));
    layout->addWidget(lines, 1);
    // Only the icon depends on FinancesUpdate. The tap on the lines stays for everyone who sees
    // the card, and openCharterEditor works out for itself whether the editor may write.
    if (BoatAccess::allows(screen, CrewPermission::FinancesUpdate)) {
        auto* edit = new QToolButton(row);
        edit->setObjectName(QStringLiteral("charterEdit"));
        edit->setIcon(nauticalIcon(NauticalIcon::Edit, 20, AppTheme::current().scheme.primary));
        edit->setToolTip(pickText(context.language, "Επεξεργασία", "Edit"));
        edit->setAccessibleName(edit->toolTip());
        edit->setCursor(Qt::PointingHandCursor);
        edit->setAutoRaise(true);
        // The row is copied into the lambda, because the reference passed in need not last until
        // the click.
        QObject::connect(edit, &QToolButton::clicked, screen, [screen, charter] { screen->editCharter(charter); });
        layout->addWidget(edit, 0, Qt::AlignTop);
    }
    addCharterRecordActions(screen, context.language, charter, layout, row);
    return row;
}

void BoatFinancesCharters::connectCharterEditor()
{
    BoatFinancesScreen* const screen = m_screen;
    // The lambda uses this object while the connection lives as long as the screen, so the object
    // must last as long as the page that owns it. Connect once: a second call would open two
    // editors for one request.
    QObject::connect(screen, &BoatFinancesScreen::newRecordRequested, screen, [this](const QString& kind) {
        if (kind == QLatin1String("charter"))
            editCharter();
    });
}

QCoro::Task<> BoatFinancesCharters::editCharter(std::optional<Row> charter)
{
    // Copied into the coroutine's frame because this object belongs to the page and may be gone
    // after an await, and m_screen with it. The guard then tells whether the pointer may still be
    // used.
    BoatFinancesScreen* const screen = m_screen;
    ScreenGuard guard(screen);
    try {
        QCoro::Task<> opening = openCharterEditor(std::move(charter));
        // An exception from the opening coroutine comes out at this co_await, so it has to stand
        // inside the try.
        co_await std::move(opening);
    } catch (const std::exception& error) {
        // The log line needs no page and is written even when the page has closed; only the
        // message waits for the guard.
        debugLine(QStringLiteral("Could not open charter editor: ") + errorText(error));
        if (guard.ok())
            TransientBar::show(screen,
                               pickText(screen->language(), "Δεν άνοιξε η φόρμα ναύλωσης. Δοκίμασε ξανά.",
                                        "The charter form could not open. Try again."));
    }
}

// Works in a fixed order: boat, allowed modes, this charter's mode, form values, editor,
// follow-ups. Each step needs the one before it. Leaving early at any point before the editor
// returns a row means nothing is handed to the follow-ups.
QCoro::Task<> BoatFinancesCharters::openCharterEditor(std::optional<Row> charter)
{
    BoatFinancesScreen* const screen = m_screen;
    ScreenGuard guard(screen);
    // An existing charter asks for the update permission and a new one for create. The result does
    // not stop the flow; it is passed to the editor as canWrite.
    const bool canWrite = BoatAccess::allows(screen,
                                             charter ? CrewPermission::FinancesUpdate : CrewPermission::FinancesCreate);
    const std::optional<CharterSummary> stored = charter ? std::optional(CharterSummary::fromRow(*charter))
                                                         : std::nullopt;
    // A stored charter's own boat wins over the page's selection. With boat 3 selected, a charter
    // of boat 7 opens with the modes and values of boat 7; one stored without a boat falls back to
    // 3. With neither, the flow ends quietly.
    std::optional<qint64> boatId = screen->selection().boatId;
    if (stored && stored->boatId)
        boatId = stored->boatId;
    if (!boatId)
        co_return;
    AccountDatabase& records = AccountDatabaseContext::of(screen);

    QCoro::Task<CharterEditorOpening::Modes> readingModes = CharterEditorOpening::allowedModes(records, *boatId);
    const CharterEditorOpening::Modes modes = co_await std::move(readingModes);
    if (!guard.ok())
        co_return;
    // The starting value stands for a new charter when the boat does not allow both modes, and for
    // a stored charter that has no mode of its own.
    QString mode = modes.defaultMode();
    if (stored) {
        QCoro::Task<std::optional<QString>> readingMode = CharterEditorOpening::storedMode(records, stored->uuid);
        const std::optional<QString> storedMode = co_await std::move(readingMode);
        if (!guard.ok())
            co_return;
        mode = storedMode.value_or(mode);
    } else if (modes.both()) {
        // Asked only for a new charter on a boat that allows both modes. Closing the question
        // without an answer cancels the new charter.
        QCoro::Task<std::optional<int>> choosing = Dialogs::choose(
            screen, pickText(screen->language(), "Τύπος ναύλωσης", "Charter type"),
            {pickText(screen->language(), "Με πλήρωμα", "With crew"), QStringLiteral("Bareboat")});
        const std::optional<int> choice = co_await std::move(choosing);
        if (!choice || !guard.ok())
            co_return;
        // The choice is the index into the list above: 0 is "With crew" and gives "crewed", 1 is
        // "Bareboat" and gives "bareboat". Reordering the options means changing this test.
        mode = *choice == 1 ? QStringLiteral("bareboat") : QStringLiteral("crewed");
    }

    // The charter is passed without being moved, since the row as it was before editing is needed
    // again below.
    QCoro::Task<CharterEditorValues> reading = CharterEditorOpening::values(
        records, charter, *boatId, mode, screen->language(), Clock::instance().now().date());
    CharterEditorValues values = co_await std::move(reading);
    if (!guard.ok())
        co_return;
    // Made while the page is there: the meters of a stored edit follow it even if the page goes.
    const CharterWorkflow workflow = charterWorkflowOf(screen);
    QCoro::Task<std::optional<Row>> editing = CharterScreens::instance().editCharter(screen, records, std::move(values),
                                                                                     canWrite, charter.has_value());
    const std::optional<Row> saved = co_await std::move(editing);
    // Only an empty result ends the flow here. The guard is left out on purpose of the follow-ups:
    // a saved charter gets them even if the page closed meanwhile.
    if (!saved)
        co_return;
    // The row from before the edit goes along as the previous state, or nullopt for a new charter.
    // This is its last use, so it can be moved.
    QCoro::Task<CharterStepFailures> followUps = workflow.afterSave(*saved, std::move(charter));
    const CharterStepFailures failures = co_await std::move(followUps);
    if (guard.ok())
        charterShowFailures(screen, failures);
}

QCoro::Task<> BoatFinancesCharters::deleteCharter(Row charter)
{
    BoatFinancesScreen* const screen = m_screen;
    ScreenGuard guard(screen);
    // A charter the workflow does not count as deletable is left alone without a message, before
    // the user is asked anything.
    if (!CharterWorkflow::deletable(charter))
        co_return;
    // Read now for the question, because the row is moved into the removal further down.
    const QString customer = CharterSummary::fromRow(charter).customerName;
    QCoro::Task<bool> asking = Dialogs::confirm(
        screen, pickText(screen->language(), "Διαγραφή ναύλωσης", "Delete charter"),
        screen->language() == QLatin1String("el") ? QStringLiteral("Να διαγραφεί οριστικά η ναύλωση του «") + customer
                + QStringLiteral("»; Θα αφαιρεθεί από τα οικονομικά αποτελέσματα.")
                                                  : QStringLiteral("Permanently delete the charter for \"") + customer
                + QStringLiteral("\"? It will be removed from financial results."),
        pickText(screen->language(), "Διαγραφή", "Delete"), pickText(screen->language(), "Ακύρωση", "Cancel"),
        ConfirmStyle::Destructive);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !guard.ok())
        co_return;
    // The lambda owns the row from here, and charterRunForPage keeps the lambda in its frame until
    // the removal ends.
    QCoro::Task<> deleting = charterRunForPage(
        screen, [charter = std::move(charter)](const CharterWorkflow& workflow) { return workflow.remove(charter); });
    co_await std::move(deleting);
}

QCoro::Task<> BoatFinancesCharters::syncBookingCalendar(QString charterUuid)
{
    BoatFinancesScreen* const screen = m_screen;
    // Not a coroutine itself: it hands on the task of charterRunForPage, which also shows the
    // failures.
    return charterRunForPage(
        screen, [charterUuid](const CharterWorkflow& workflow) { return workflow.syncBookingCalendar(charterUuid); });
}

QCoro::Task<> BoatFinancesCharters::syncCharterMeters(std::optional<qint64> boatId)
{
    BoatFinancesScreen* const screen = m_screen;
    // An empty boat id is passed on as it is; what to do without a boat is left to the workflow.
    return charterRunForPage(screen,
                             [boatId](const CharterWorkflow& workflow) { return workflow.syncCharterMeters(boatId); });
}

} // namespace pelorin
