#pragma once

#include "app/core/json_value.h"
#include "app/crew/shared_task_form.h"

#include <QWidget>
#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

class QPushButton;

namespace pelorin {

class CentredList;
class NauticalAppBar;

// "Shared task": edits the form it shares with its caller and pops with true on Save; any other
// way out pops with nothing. The assignee choice is offered only with a roster (crew managers).
class CrewTaskEditorScreen : public QWidget {
    Q_OBJECT
public:
    CrewTaskEditorScreen(std::shared_ptr<SharedTaskForm> form, std::vector<JsonValue> roster, bool chooseAssignee,
                         QWidget* parent = nullptr);

    QCoro::Task<> pickDueDate();

private:
    void rebuild();
    QWidget* dueDateRow(QWidget* canvas);

    std::shared_ptr<SharedTaskForm> m_form;
    std::vector<JsonValue> m_roster;
    bool m_chooseAssignee;
    NauticalAppBar* m_bar = nullptr;
    CentredList* m_list = nullptr;
};

} // namespace pelorin
