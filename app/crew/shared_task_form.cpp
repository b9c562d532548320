/*
 * Holds the editor's values between loading a task and saving it. fromTask fills the form, the
 * editor changes the public texts, and operation and arguments then describe the save. Both of
 * these depend on m_new, so they agree on whether a task is created or updated.
 */
#include "app/crew/shared_task_form.h"

#include "app/crew/crew_boat_rules.h"

namespace pelorin {

SharedTaskForm SharedTaskForm::fromTask(const JsonValue* task)
{
    SharedTaskForm form;
    if (!task)
        return form;
    form.m_new = false;
    // Id and revision are kept as JSON values, so an update sends back exactly what was read.
    form.m_id = task->value(QStringLiteral("id"));
    form.m_revision = task->value(QStringLiteral("revision"));
    form.title = crewFieldText(*task, QStringLiteral("title"));
    form.notes = crewFieldText(*task, QStringLiteral("notes"));
    const QString status = crewFieldText(*task, QStringLiteral("status"));
    form.status = status.isEmpty() ? QStringLiteral("open") : status;
    form.dueDate = crewFieldText(*task, QStringLiteral("dueDate"));
    form.assigneeUid = crewFieldText(*task, QStringLiteral("assigneeUid"));
    return form;
}

void SharedTaskForm::pickDueDate(const QDate& date)
{
    dueDate = date.toString(Qt::ISODate);
}

QDate SharedTaskForm::pickerStart(const QDate& today) const
{
    // An empty or unreadable text gives an invalid date, and the picker then opens on today.
    const QDate due = QDate::fromString(dueDate, Qt::ISODate);
    return due.isValid() ? due : today;
}

JsonValue SharedTaskForm::task() const
{
    JsonValue task = JsonValue::object();
    task.insert(QStringLiteral("title"), title.trimmed());
    task.insert(QStringLiteral("notes"), notes);
    task.insert(QStringLiteral("status"), status);
    task.insert(QStringLiteral("dueDate"), dueDate);
    task.insert(QStringLiteral("assigneeUid"), assigneeUid);
    return task;
}

QString SharedTaskForm::operation() const
{
    return m_new ? QStringLiteral("createTask") : QStringLiteral("updateTask");
}

JsonValue SharedTaskForm::arguments() const
{
    JsonValue arguments = JsonValue::object();
    // A new task has neither id nor revision, so the keys are left out rather than sent as null.
    if (!m_new) {
        arguments.insert(QStringLiteral("taskId"), m_id);
        arguments.insert(QStringLiteral("revision"), m_revision);
    }
    arguments.insert(QStringLiteral("task"), task());
    return arguments;
}

QString SharedTaskForm::faultField(const QString& failure) const
{
    // The blank title is tested first, so it is marked whatever the failure text says.
    if (title.trimmed().isEmpty() || failure.contains(QLatin1String("title"), Qt::CaseInsensitive))
        return QStringLiteral("title");
    return {};
}

} // namespace pelorin
