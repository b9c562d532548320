#pragma once

#include "cloud/cloud_json.h"

#include <QString>

namespace pelorin::cloud {

constexpr int kMaxCrewTaskTitleLength = 160;
constexpr int kMaxCrewTaskNotesLength = 4000;

// A shared task as a change sends it in "task", checked: exactly the texts "title", "notes",
// "status", "dueDate" and "assigneeUid".
struct CrewTaskValues {
    QString title; // trimmed, 1 to 160 characters, one readable line
    QString notes; // as typed, at most 4000 characters
    QString status; // "open", "in_progress" or "done"
    QString dueDate; // empty, or "YYYY-MM-DD" from 2000-01-01 to 2100-01-01
    QString assigneeUid; // empty, or whom the task is for (checked against the workspace apart)
};

// Refuses (INVALID_ARGUMENT) anything else.
CrewTaskValues crewTaskValues(const Json& data);

} // namespace pelorin::cloud
