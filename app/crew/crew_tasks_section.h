#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace pelorin {

// What the tasks section asks of its screen; edit without a task creates one.
struct CrewTasksActions {
    std::function<void(const JsonValue* task)> edit;
    std::function<void(const JsonValue& task)> remove;
};

// The heading with "New task" (create right), then the no-right card, the empty panel or a
// card per task (opens with the update right, a delete button with the delete right).
// Children: "newTask", "tasksNoRight", "tasksEmpty", "taskCard<i>" with "deleteTask<i>".
QWidget* buildCrewTasksSection(const JsonValue& boat, const std::vector<JsonValue>& tasks, const QString& language,
                               const CrewTasksActions& actions, QWidget* parent);

} // namespace pelorin
