#pragma once

#include "app/core/json_value.h"
#include "app/crew/crew_access_form.h"
#include "app/crew/crew_boat_load.h"
#include "app/crew/shared_task_form.h"

#include <QString>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class QToolButton;

namespace pelorin {

class CentredList;
class NauticalAppBar;
class Timer;

// The crew management screen of one workspace: its members and invitations with the access
// editor, and its shared tasks with the task editor, each section switched on by the caller.
class CrewBoatScreen : public QWidget {
    Q_OBJECT
public:
    // The route's factory (CrewBoatArguments).
    static QWidget* fromRoute(const QVariant& arguments);

    CrewBoatScreen(JsonValue workspace, bool showMembers, bool showTasks, bool preview = false,
                   QWidget* parent = nullptr);
    ~CrewBoatScreen() override;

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

protected:
    // Shown again after another page covered it (not one of its own editors): the crew may have
    // answered or changed meanwhile, so everything is read again.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // A crew notice: reads again now, or once the page is free.
    void follow();
    // Back from an editor without a save: the notice that came meanwhile is read now.
    void readIfFollowing();
    // The crew as the page shows it, the owner's own entry named; none once the page is gone.
    QCoro::Task<std::optional<CrewBoatLoad>> fetch();
    void take(CrewBoatLoad loaded);
    // The members page in front of the user reads again without a progress page, and shows
    // what changed.
    void poll();
    QCoro::Task<> pollQuietly();
    void rebuild();
    bool manager() const;
    // The editor's send: the task operation of this workspace; a refusal is explained by a
    // revoked membership first. Nothing is sent while loading.
    QCoro::Task<> sendTask(SharedTaskForm form);

    JsonValue m_boat;
    bool m_showMembers;
    bool m_showTasks;
    bool m_preview;
    // One of its own editors covers it, until the screen shows again: their return reloads
    // only after a save.
    bool m_editorOpen = false;
    bool m_hidden = false;
    // A crew notice came while the page could not read: it reads once it can.
    bool m_followPending = false;
    std::vector<JsonValue> m_members;
    std::vector<JsonValue> m_invites;
    std::vector<JsonValue> m_tasks;
    bool m_loading = true;
    bool m_polling = false;
    // Counts the page's own loads and changes, so a quiet read that started before one is dropped.
    int m_loadGeneration = 0;
    std::unique_ptr<Timer> m_pollTimer;
    // A failed load: shown instead of the lists.
    std::optional<QString> m_error;
    // A failed operation: shown above the lists, which stay usable.
    std::optional<QString> m_actionError;
    NauticalAppBar* m_bar = nullptr;
    QToolButton* m_refresh = nullptr;
    CentredList* m_list = nullptr;
};

} // namespace pelorin
