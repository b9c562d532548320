#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class QToolButton;

namespace pelorin {

class CentredList;
class NauticalAppBar;

// The user's entry to boat sharing: the invitations to the account's verified e-mail (accept or
// decline), the workspaces the user belongs to (open one), and, given a personal boat's uuid,
// creating that boat's workspace.
class CrewAccessScreen : public QWidget {
    Q_OBJECT
public:
    // The route's factory (CrewAccessArguments).
    static QWidget* fromRoute(const QVariant& arguments);

    // boatUuid empty: no boat to enable.
    CrewAccessScreen(QString boatUuid, QString boatName, QWidget* parent = nullptr);

    // Reads the workspaces and the invitations together; a failure keeps what was shown.
    QCoro::Task<> load();
    // Accepts or declines at once, then loads.
    QCoro::Task<> respond(JsonValue invite, bool accept);
    // "Shared crew workspace" asked first; createBoat with the uuid as request id, then loads.
    QCoro::Task<> enableWorkspace();
    QCoro::Task<> showPermissions(JsonValue invite);
    // The shared boat view; loads again once it closes.
    QCoro::Task<> openWorkspace(JsonValue workspace);

    bool isBusy() const { return m_busy; }

private:
    // One crew call, refused while busy; a load follows when it succeeds.
    QCoro::Task<> act(std::function<QCoro::Task<>()> call);
    void rebuild();
    QWidget* buildProfileCard(QWidget* parent);

    QString m_boatUuid;
    QString m_boatName;
    std::vector<JsonValue> m_workspaces;
    std::vector<JsonValue> m_invitations;
    bool m_busy = true;
    std::optional<QString> m_error;
    NauticalAppBar* m_bar = nullptr;
    QToolButton* m_refresh = nullptr;
    CentredList* m_list = nullptr;
};

} // namespace pelorin
