// The task and solo-outing actions of CrewTasksTab: each asks, then writes through the screen's
// database service, then reports and asks for a new refresh tick while the tab is still shown.
#include "app/maintenance/crew_tasks_tab.h"

#include "app/boats/boat_database_scope.h"
#include "app/core/texts.h"
#include "app/maintenance/crew_task_actions.h"
#include "app/maintenance/crew_task_dialog.h"
#include "app/maintenance/maintenance_task_records.h"
#include "app/maintenance/pre_departure_dialog.h"
#include "app/store/account_database.h"
#include "app/ui/awaited_change.h"
#include "app/ui/dialogs.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

namespace pelorin {

namespace {

// finishWrite() takes a task without a result, while adding a task yields a qint64; this wrapper
// waits for the write and drops the number. An exception from the write passes through the
// co_await, so finishWrite() still gets to handle it.
QCoro::Task<> withoutResult(QCoro::Task<qint64> writing)
{
    co_await std::move(writing);
}

} // namespace

// Shared ending of the complete, undo, add, edit and delete actions. The caller hands over the
// write as a task, which awaitChangeOrShowError() waits for. An empty done text means success goes
// unannounced.
QCoro::Task<> CrewTasksTab::finishWrite(QCoro::Task<> writing, QString done)
{
    QCoro::Task<bool> finishing = awaitChangeOrShowError(this, std::move(writing));
    // On false the coroutine ends without touching the tab again, so no success message can follow
    // a write that did not go through.
    if (!co_await std::move(finishing))
        co_return;
    if (!done.isEmpty())
        TransientBar::show(this, done);
}

QCoro::Task<> CrewTasksTab::completeTask(QString taskKey, QString title)
{
    // The guard has to exist before the first co_await, because the tab can be destroyed while the
    // question is open. The key and title are taken by value, so they live in the coroutine for as
    // long as it is suspended.
    ScreenGuard guard(this);
    QCoro::Task<bool> asking = Dialogs::confirm(this, pickText(m_language, "Ολοκλήρωση εργασίας;", "Complete task?"),
                                                title, pickText(m_language, "ΕΓΙΝΕ", "DONE"),
                                                pickText(m_language, "ΑΚΥΡΟ", "CANCEL"));
    const bool confirmed = co_await std::move(asking);
    // m_boatId and m_language are read below, so the guard must be asked after every wait and
    // before any member is used.
    if (!guard.ok() || !confirmed)
        co_return;
    QCoro::Task<> finishing = finishWrite(
        CrewTaskActions::complete(AccountDatabase::forContext(this), m_boatId, taskKey),
        pickText(m_language, "✅ Ολοκληρώθηκε!", "✅ Completed!"));
    co_await std::move(finishing);
}

// Runs without a question, so there is no wait before the members are read and no guard is needed
// here. The empty text passed to finishWrite() keeps a successful undo silent.
QCoro::Task<> CrewTasksTab::undoCompleteTask(QString taskKey)
{
    QCoro::Task<> finishing = finishWrite(
        MaintenanceTaskRecords::deleteLastCompletion(AccountDatabase::forContext(this), m_boatId, taskKey), {});
    co_await std::move(finishing);
}

QCoro::Task<> CrewTasksTab::addCustomTask()
{
    ScreenGuard guard(this);
    // The roles on offer follow from the active crew specialties. With none to offer the action
    // ends before the dialog, which also makes choices.first() below valid.
    const QStringList choices = CrewTaskActions::addChoices(m_filters.activeCrewRoles);
    if (choices.isEmpty())
        co_return;
    // The specialty being filtered on is preselected if it is one of the choices; any other filter
    // value falls back to the first choice.
    const QString role = choices.contains(m_filters.roleFilter) ? m_filters.roleFilter : choices.first();
    QCoro::Task<std::optional<CrewTaskForm>> asking = CrewTaskDialog::ask(
        this, CrewTaskDialog::Kind::Add, {QString(), role, QStringLiteral("monthly"), QString()}, choices, m_language);
    const std::optional<CrewTaskForm> form = co_await std::move(asking);
    if (!guard.ok() || !form)
        co_return;
    // Trimming comes before the check, so a name of three spaces counts as empty. The dialog has
    // already returned by then: the add ends with the message and nothing is written.
    const QString name = form->name.trimmed();
    if (name.isEmpty()) {
        TransientBar::show(this,
                           pickText(m_language, "⚠️ Το όνομα είναι υποχρεωτικό",
                                    "⚠️ Name is required"));
        co_return;
    }
    QCoro::Task<> finishing = finishWrite(withoutResult(MaintenanceTaskRecords::addCustomMaintenanceTask(
                                              AccountDatabase::forContext(this), m_boatId, form->frequency,
                                              form->description.trimmed(), name, form->role)),
                                          pickText(m_language, "✅ Προστέθηκε!", "✅ Added!"));
    co_await std::move(finishing);
}

QCoro::Task<> CrewTasksTab::editCrewTask(CrewTask task)
{
    ScreenGuard guard(this);
    // On a shared boat only the owner may edit; others leave here before a dialog opens.
    if (shared() && !owner())
        co_return;
    const QString taskKey = task.taskKey;
    if (taskKey.isEmpty())
        co_return;
    const auto firstText = [](const QString& first, const QString& second) { return first.isEmpty() ? second : first; };
    const QString ownRole = task.roleEl;
    const QStringList choices = CrewTaskActions::editChoices(ownRole);
    // The form starts from the Greek texts whatever the display language, with the English ones as
    // fallback: an empty nameEl and a nameEn of "Check pump" start the form with "Check pump". A
    // task without a role gets the first choice; value(0) gives an empty string on an empty list,
    // where first() would not be allowed.
    const CrewTaskForm start{firstText(task.nameEl.value_or(QString()), task.nameEn.value_or(QString())),
                             ownRole.isEmpty() ? choices.value(0) : ownRole,
                             CrewTaskActions::editFrequency(task.category.value_or(QString())),
                             firstText(task.descriptionEl, task.descriptionEn)};
    QCoro::Task<std::optional<CrewTaskForm>> asking = CrewTaskDialog::ask(this, CrewTaskDialog::Kind::Edit, start,
                                                                          choices, m_language);
    const std::optional<CrewTaskForm> form = co_await std::move(asking);
    if (!guard.ok() || !form)
        co_return;
    // The key is the one the task had when the dialog opened, so a changed name or role is still
    // sent for the same task. The role goes in twice, as chosen and in the form englishRole()
    // gives for it.
    QCoro::Task<> finishing = finishWrite(
        MaintenanceTaskRecords::updateCrewMaintenanceTask(AccountDatabase::forContext(this), m_boatId, form->frequency,
                                                          form->description.trimmed(), form->name.trimmed(), form->role,
                                                          CrewTaskActions::englishRole(form->role), taskKey),
        pickText(m_language, "Η εργασία ενημερώθηκε", "Task updated"));
    co_await std::move(finishing);
}

QCoro::Task<> CrewTasksTab::confirmDeleteCustomTask(QString taskKey, QString title)
{
    ScreenGuard guard(this);
    // The title is joined on rather than put in with arg(), so a title containing "%1" appears as
    // typed. Only the exact code "el" selects the Greek question.
    const QString question = m_language == QLatin1String("el")
        ? QStringLiteral("Να διαγραφεί η εργασία «") + title + QStringLiteral("»;")
        : QStringLiteral("Delete task \"") + title + QStringLiteral("\"?");
    QCoro::Task<bool> asking = Dialogs::confirm(this, pickText(m_language, "Διαγραφή;", "Delete?"), question,
                                                pickText(m_language, "ΝΑΙ", "YES"), pickText(m_language, "ΟΧΙ", "NO"),
                                                ConfirmStyle::Destructive);
    const bool confirmed = co_await std::move(asking);
    if (!guard.ok() || !confirmed)
        co_return;
    QCoro::Task<> finishing = finishWrite(
        MaintenanceTaskRecords::deleteCustomMaintenanceTask(AccountDatabase::forContext(this), m_boatId, taskKey),
        pickText(m_language, "🗑️ Διαγράφηκε", "🗑️ Deleted"));
    co_await std::move(finishing);
}

// Handles its own errors instead of using finishWrite(), since a failure must also redraw the tab.
// m_solo is not changed here: it keeps the old state until the next read brings the stored one.
QCoro::Task<> CrewTasksTab::setSoloOuting(qint64 state)
{
    ScreenGuard guard(this);
    try {
        QCoro::Task<> writing = MaintenanceTaskRecords::setSoloOuting(AccountDatabase::forContext(this), m_boatId,
                                                                      state);
        co_await std::move(writing);
    } catch (const std::exception& error) {
        // The tab may have gone while the write ran, so the message and the rebuild both depend on
        // the guard. The filters are still untouched at this point.
        if (guard.ok()) {
            TransientBar::showError(this, error);
            // The switch goes back to what is stored.
            build();
        }
        co_return;
    }
    if (!guard.ok())
        co_return;
    // A new outing state starts with the filters cleared. This comes before the signal, because
    // directly connected slots run inside the emit and would otherwise see the old filters.
    m_filters.roleFilter = QStringLiteral("all");
    m_filters.statusFilter.reset();
    // The outing state is a preference, not a record: no notice brings it.
    emit readAgainRequested();
}

QCoro::Task<> CrewTasksTab::startSoloOuting()
{
    ScreenGuard guard(this);
    QCoro::Task<bool> asking = PreDepartureDialog::ask(this, m_language);
    const bool start = co_await std::move(asking);
    if (!guard.ok() || !start)
        co_return;
    // solo() treats any state other than 0 as an outing, so 2 switches it on. setSoloOuting()
    // makes its own guard and reports its own failure, so nothing is left to check after the wait.
    QCoro::Task<> setting = setSoloOuting(2);
    co_await std::move(setting);
}

} // namespace pelorin
