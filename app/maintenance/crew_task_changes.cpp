/*
 * Carries out what the user asks of a checklist task: a coroutine opens a question or form, waits
 * for the answer, then builds a database write and hands it to finishWrite(), which reports the
 * outcome. The tab owns this object, so after a wait the ScreenGuard is asked before a member is
 * read again, and the database is looked up from the tab only then. The list is not touched here.
 */
#include "app/maintenance/crew_task_changes.h"

#include "app/boats/boat_database_scope.h"
#include "app/core/texts.h"
#include "app/maintenance/crew_task_actions.h"
#include "app/maintenance/crew_task_dialog.h"
#include "app/maintenance/maintenance_task_records.h"
#include "app/store/account_database.h"
#include "app/store/account_database_context.h"
#include "app/ui/awaited_change.h"
#include "app/ui/dialogs.h"
#include "app/ui/screen_guard.h"
#include "app/ui/transient_bar.h"

namespace pelorin {

namespace {

// Drops the number the add write returns, so that it fits finishWrite(), which takes a task
// without a result. An exception still passes through the co_await to whoever awaits this one.
QCoro::Task<> withoutResult(QCoro::Task<qint64> writing)
{
    co_await std::move(writing);
}

} // namespace

CrewTaskChanges::CrewTaskChanges(QWidget* tab, qint64 boatId, QString language, Page page)
    : m_tab(tab), m_boatId(boatId), m_language(std::move(language)), m_page(std::move(page))
{
}

QCoro::Task<> CrewTaskChanges::finishWrite(QCoro::Task<> writing, QString done)
{
    // Held in the frame: the changes may go with the tab while the write runs.
    QWidget* const tab = m_tab;
    // From here on only the frame's own tab and done are used, never a member.
    QCoro::Task<bool> finishing = awaitChangeOrShowError(tab, std::move(writing));
    if (!co_await std::move(finishing))
        co_return;
    // Undo passes an empty text, so its success goes without a message.
    if (!done.isEmpty())
        TransientBar::show(tab, done);
}

QCoro::Task<> CrewTaskChanges::completeTask(QString taskKey, QString title)
{
    // Taken before the first wait, because m_tab may no longer be there to build a guard from
    // afterwards.
    ScreenGuard guard(m_tab);
    QCoro::Task<bool> asking = Dialogs::confirm(m_tab, pickText(m_language, "Ολοκλήρωση εργασίας;", "Complete task?"),
                                                title, pickText(m_language, "ΕΓΙΝΕ", "DONE"),
                                                pickText(m_language, "ΑΚΥΡΟ", "CANCEL"));
    const bool confirmed = co_await std::move(asking);
    if (!guard.ok() || !confirmed)
        co_return;
    QCoro::Task<> finishing = finishWrite(
        CrewTaskActions::complete(AccountDatabaseContext::of(m_tab), m_boatId, taskKey),
        pickText(m_language, "✅ Ολοκληρώθηκε!", "✅ Completed!"));
    co_await std::move(finishing);
}

// Writes at once without a question, so there is no wait before the members are read and no guard
// is needed.
QCoro::Task<> CrewTaskChanges::undoCompleteTask(QString taskKey)
{
    QCoro::Task<> finishing = finishWrite(
        MaintenanceTaskRecords::deleteLastCompletion(AccountDatabaseContext::of(m_tab), m_boatId, taskKey), {});
    co_await std::move(finishing);
}

QCoro::Task<> CrewTaskChanges::addCustomTask()
{
    ScreenGuard guard(m_tab);
    const QStringList choices = CrewTaskActions::addChoices(m_page.filters().activeCrewRoles);
    // Without an active specialty there is nothing to assign the task to, so the dialog does not
    // open.
    if (choices.isEmpty())
        co_return;
    // Starts on the specialty the list is filtered by. With the filter at "all", which is not
    // among the choices, the first choice is taken.
    const QString role = choices.contains(m_page.filters().roleFilter) ? m_page.filters().roleFilter : choices.first();
    QCoro::Task<std::optional<CrewTaskForm>> asking = CrewTaskDialog::ask(
        m_tab, CrewTaskDialog::Kind::Add, {QString(), role, QStringLiteral("monthly"), QString()}, choices, m_language);
    const std::optional<CrewTaskForm> form = co_await std::move(asking);
    if (!guard.ok() || !form)
        co_return;
    // The add dialog closes even with a blank name, so the rule is kept here: "   " trims to empty
    // and nothing is written.
    const QString name = form->name.trimmed();
    if (name.isEmpty()) {
        TransientBar::show(m_tab,
                           pickText(m_language, "⚠️ Το όνομα είναι υποχρεωτικό",
                                    "⚠️ Name is required"));
        co_return;
    }
    // The description goes in before the name. Both are QString, so the compiler would not notice
    // a swap.
    QCoro::Task<> finishing = finishWrite(withoutResult(MaintenanceTaskRecords::addCustomMaintenanceTask(
                                              AccountDatabaseContext::of(m_tab), m_boatId, form->frequency,
                                              form->description.trimmed(), name, form->role)),
                                          pickText(m_language, "✅ Προστέθηκε!", "✅ Added!"));
    co_await std::move(finishing);
}

QCoro::Task<> CrewTaskChanges::editCrewTask(CrewTask task)
{
    ScreenGuard guard(m_tab);
    if (!m_page.mayEditTasks())
        co_return;
    const QString taskKey = task.taskKey;
    // The key is what tells the write which task to change, so a task without one cannot be
    // edited.
    if (taskKey.isEmpty())
        co_return;
    // Greek text wins whatever the screen's language; English fills in when the Greek is empty. A
    // task with no Greek name and the English name "Check oil" opens with "Check oil".
    const auto firstText = [](const QString& first, const QString& second) { return first.isEmpty() ? second : first; };
    const QString ownRole = task.roleEl;
    const QStringList choices = CrewTaskActions::editChoices(ownRole);
    const CrewTaskForm start{firstText(task.nameEl.value_or(QString()), task.nameEn.value_or(QString())),
                             ownRole.isEmpty() ? choices.value(0) : ownRole,
                             CrewTaskActions::editFrequency(task.category.value_or(QString())),
                             firstText(task.descriptionEl, task.descriptionEn)};
    QCoro::Task<std::optional<CrewTaskForm>> asking = CrewTaskDialog::ask(m_tab, CrewTaskDialog::Kind::Edit, start,
                                                                          choices, m_language);
    const std::optional<CrewTaskForm> form = co_await std::move(asking);
    if (!guard.ok() || !form)
        co_return;
    // The name needs no second check, since the edit dialog does not confirm a blank one. The
    // English title is worked out anew from the chosen Greek role, so that the two are stored as a
    // pair.
    QCoro::Task<> finishing = finishWrite(
        MaintenanceTaskRecords::updateCrewMaintenanceTask(AccountDatabaseContext::of(m_tab), m_boatId, form->frequency,
                                                          form->description.trimmed(), form->name.trimmed(), form->role,
                                                          CrewTaskActions::englishRole(form->role), taskKey),
        pickText(m_language, "Η εργασία ενημερώθηκε", "Task updated"));
    co_await std::move(finishing);
}

QCoro::Task<> CrewTaskChanges::confirmDeleteCustomTask(QString taskKey, QString title)
{
    ScreenGuard guard(m_tab);
    // The title stands inside the sentence, so each language joins its own two halves around it.
    const QString question = m_language == QLatin1String("el")
        ? QStringLiteral("Να διαγραφεί η εργασία «") + title + QStringLiteral("»;")
        : QStringLiteral("Delete task \"") + title + QStringLiteral("\"?");
    QCoro::Task<bool> asking = Dialogs::confirm(m_tab, pickText(m_language, "Διαγραφή;", "Delete?"), question,
                                                pickText(m_language, "ΝΑΙ", "YES"), pickText(m_language, "ΟΧΙ", "NO"),
                                                ConfirmStyle::Destructive);
    const bool confirmed = co_await std::move(asking);
    if (!guard.ok() || !confirmed)
        co_return;
    QCoro::Task<> finishing = finishWrite(
        MaintenanceTaskRecords::deleteCustomMaintenanceTask(AccountDatabaseContext::of(m_tab), m_boatId, taskKey),
        pickText(m_language, "🗑️ Διαγράφηκε", "🗑️ Deleted"));
    co_await std::move(finishing);
}

} // namespace pelorin
