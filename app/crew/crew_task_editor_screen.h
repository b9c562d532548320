#pragma once

#include "app/core/json_value.h"
#include "app/crew/shared_task_form.h"

#include <QMetaType>
#include <QWidget>
#include <functional>
#include <vector>

#include <qcoro/qcorotask.h>

class QPushButton;

namespace pelorin {

class CentredList;
class NauticalAppBar;

// "Shared task": edits its own copy of the form. Save hands the form to send and pops with the
// form sent once it went through; a refusal keeps the page with everything typed, says why and
// marks the title when the refusal is about it. Any other way out pops with nothing. The
// assignee choice is offered only with a roster (crew managers).
class CrewTaskEditorScreen : public QWidget {
    Q_OBJECT
public:
    // Sends the form as it stands; throws the failure to show.
    using Send = std::function<QCoro::Task<>(SharedTaskForm)>;

    CrewTaskEditorScreen(SharedTaskForm form, std::vector<JsonValue> roster, bool chooseAssignee, Send send,
                         QWidget* parent = nullptr);

    const SharedTaskForm& form() const { return m_form; }
    QCoro::Task<> pickDueDate();
    QCoro::Task<> save();

private:
    void rebuild();
    QWidget* dueDateRow(QWidget* canvas);

    SharedTaskForm m_form;
    std::vector<JsonValue> m_roster;
    bool m_chooseAssignee;
    Send m_send;
    bool m_saving = false;
    // The last refusal, shown above Save until the next try.
    QString m_failure;
    NauticalAppBar* m_bar = nullptr;
    CentredList* m_list = nullptr;
    QPushButton* m_saveButton = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::SharedTaskForm)
