#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <QVariant>
#include <QWidget>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class QToolButton;

namespace pelorin {

class CentredList;
class NauticalAppBar;

// The crew management screen of one workspace: its members and invitations with the access
// editor, and its shared tasks with the task editor, each section switched on by the caller.
class CrewBoatScreen : public QWidget {
    Q_OBJECT
public:
    // The route's factory (CrewBoatArguments).
    static QWidget* fromRoute(const QVariant& arguments);

    CrewBoatScreen(JsonValue workspace, bool showMembers, bool showTasks, QWidget* parent = nullptr);

    // Reloads the workspace, the roster (crew managers) and the tasks (with the read right).
    QCoro::Task<> load();
    // One operation of this workspace (boatId first), then a reload; refused while loading.
    QCoro::Task<> mutate(QString op, JsonValue arguments);
    // "Continue with this action?" then mutate.
    QCoro::Task<> confirm(QString op, JsonValue arguments);
    // A new invitation without a record; a member, or an invitation marked `pendingInvite`.
    QCoro::Task<> accessEditor(std::optional<JsonValue> record);
    // A new task without a record, else that task.
    QCoro::Task<> editTask(std::optional<JsonValue> task);

    bool isLoading() const { return m_loading; }

private:
    void rebuild();
    bool manager() const;

    JsonValue m_boat;
    bool m_showMembers;
    bool m_showTasks;
    std::vector<JsonValue> m_members;
    std::vector<JsonValue> m_invites;
    std::vector<JsonValue> m_tasks;
    bool m_loading = true;
    std::optional<QString> m_error;
    NauticalAppBar* m_bar = nullptr;
    QToolButton* m_refresh = nullptr;
    CentredList* m_list = nullptr;
};

} // namespace pelorin
