#pragma once

#include "app/maintenance/crew_task.h"

#include <QFrame>
#include <QString>

namespace pelorin {

// Which of a task card's buttons the user may see.
struct TaskCardRights {
    bool edit = false;
    bool remove = false; // delete, for a custom task
    bool undo = false;
    bool complete = false;
};

// One task of the checklist: title with its edit, delete and role chip, description, the due
// state box with its detail line, and DONE or UNDO. Emits what was pressed.
class TaskCard : public QFrame {
    Q_OBJECT
public:
    TaskCard(const CrewTask& task, const TaskCardRights& rights, bool completedToday, const QString& language,
             QWidget* parent);

signals:
    void editRequested();
    void deleteRequested();
    void completeRequested();
    void undoRequested();
};

} // namespace pelorin
