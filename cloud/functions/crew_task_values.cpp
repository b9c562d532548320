/*
 * Turns the "task" object of a change into checked values, or throws INVALID_ARGUMENT at the first
 * thing wrong. Unknown fields are refused first, then all five texts must be present, and only
 * then are lengths, status and date judged. No database is used here, so the assignee is taken as
 * sent.
 */
#include "cloud/functions/crew_task_values.h"

#include "app/core/person_name.h"
#include "cloud/callable_error.h"
#include "cloud/server_support.h"

#include <QDate>
#include <QRegularExpression>
#include <algorithm>
#include <array>

namespace pelorin::cloud {

namespace {

[[noreturn]] void refuseCrewTask(const std::string& message)
{
    throw CallableError(CallableStatus::InvalidArgument, message);
}

QString crewTaskText(const Json& task, const char* name)
{
    const auto it = task.find(name);
    if (it == task.end() || !it->is_string())
        refuseCrewTask(std::string("task.") + name + " must be a text.");
    return QString::fromStdString(it->get<std::string>());
}

bool isCrewTaskDueDate(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!shape.match(text).hasMatch())
        return false;
    // Parsing refuses days that do not exist: 2023-02-29 is invalid while 2024-02-29 passes. Both
    // limits are themselves allowed.
    const QDate date = QDate::fromString(text, Qt::ISODate);
    return date.isValid() && date >= QDate(2000, 1, 1) && date <= QDate(2100, 1, 1);
}

} // namespace

CrewTaskValues crewTaskValues(const Json& data)
{
    const auto task = data.find("task");
    if (task == data.end() || !task->is_object())
        refuseCrewTask("task must be an object.");
    static constexpr std::array<const char*, 5> keys = {"title", "notes", "status", "dueDate", "assigneeUid"};
    for (const auto& [key, value] : task->items()) {
        if (std::find_if(keys.begin(), keys.end(), [&](const char* known) { return key == known; }) == keys.end())
            refuseCrewTask("task holds an unknown field " + server::echoed(key) + ".");
    }
    // The title is trimmed before it is tested, so a title of blanks counts as empty and the
    // length limit applies to the trimmed text. Braces evaluate left to right, so a missing title
    // is reported before missing notes.
    CrewTaskValues values{crewTaskText(*task, "title").trimmed(), crewTaskText(*task, "notes"),
                          crewTaskText(*task, "status"), crewTaskText(*task, "dueDate"),
                          crewTaskText(*task, "assigneeUid")};
    if (values.title.isEmpty())
        refuseCrewTask("A task needs a title.");
    if (nameLength(values.title) > kMaxCrewTaskTitleLength || !isReadableName(values.title))
        refuseCrewTask("The task title is too long or not readable.");
    if (nameLength(values.notes) > kMaxCrewTaskNotesLength)
        refuseCrewTask("The task notes are too long.");
    if (values.status != QLatin1String("open") && values.status != QLatin1String("in_progress")
        && values.status != QLatin1String("done"))
        refuseCrewTask("task.status must be open, in_progress or done.");
    // An empty text means no due date and skips the check.
    if (!values.dueDate.isEmpty() && !isCrewTaskDueDate(values.dueDate))
        refuseCrewTask("task.dueDate must be a date from 2000-01-01 to 2100-01-01.");
    return values;
}

} // namespace pelorin::cloud
