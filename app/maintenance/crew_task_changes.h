#pragma once

#include "app/maintenance/crew_task.h"
#include "app/maintenance/crew_task_checklist.h"

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

// The changes a crew checklist makes to its tasks: completing one and undoing that, adding a
// custom task, editing one and deleting a custom one. Each asks, then writes through the
// tab's database; a failure shows its text, a success its message, and the write's notice
// refreshes the list. The tab owns the changes.
class CrewTaskChanges {
public:
    // What the changes need of the tab.
    struct Page {
        std::function<const ChecklistFilters&()> filters;
        // Inside a shared boat only its owner edits tasks.
        std::function<bool()> mayEditTasks;
    };

    CrewTaskChanges(QWidget* tab, qint64 boatId, QString language, Page page);

    QCoro::Task<> completeTask(QString taskKey, QString title);
    QCoro::Task<> undoCompleteTask(QString taskKey);
    QCoro::Task<> addCustomTask();
    QCoro::Task<> editCrewTask(CrewTask task);
    QCoro::Task<> confirmDeleteCustomTask(QString taskKey, QString title);

private:
    // Awaits one write of the checklist: a failure shows its text and changes nothing shown; a
    // success shows the message (when there is one).
    QCoro::Task<> finishWrite(QCoro::Task<> writing, QString done);

    QWidget* m_tab;
    qint64 m_boatId;
    QString m_language;
    Page m_page;
};

} // namespace pelorin
