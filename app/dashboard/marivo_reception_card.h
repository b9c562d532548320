#pragma once

#include <QFrame>
#include <QString>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace pelorin {

// The highlighted card of the notification settings with one assistance-reception switch per
// crew workspace of the signed-in user, in the crew function's order. The workspaces are read
// once per card; each workspace's opt-in is read once, and again after a change or a retry.
// One change runs at a time for the whole card; while it runs every switch is disabled.
class MarivoReceptionCard : public QFrame {
    Q_OBJECT
public:
    MarivoReceptionCard(const QString& language, QWidget* parent = nullptr);

    // The switch action: a failed opt-in read is retried instead; otherwise the change runs.
    QCoro::Task<> toggle(QString boatId, bool wanted);
    bool isChanging() const { return m_changing; }
    bool workspacesLoaded() const { return m_workspaces.has_value() || m_workspacesFailed; }
    // Every opt-in read has answered.
    bool preferencesSettled() const;

private:
    struct Preference {
        bool pending = true;
        bool failed = false;
        bool enabled = false; // of the last answer; false before one and after a failure
        int generation = 0;
    };

    QCoro::Task<> loadWorkspaces();
    QCoro::Task<> loadPreference(QString boatId);
    void rebuild();

    QString m_language;
    QVBoxLayout* m_column = nullptr;
    std::optional<std::vector<std::pair<QString, QString>>> m_workspaces; // id, label
    bool m_workspacesFailed = false;
    std::map<QString, Preference> m_preferences;
    std::map<QString, bool> m_held; // shown while its change is saved
    bool m_changing = false;
};

} // namespace pelorin
