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
    // Accepts or declines at once, then loads (an acceptance on its notice, as from any page).
    QCoro::Task<> respond(JsonValue invite, bool accept);
    // "Shared crew workspace" asked first; createBoat with the uuid as request id, then loads.
    QCoro::Task<> enableWorkspace();
    QCoro::Task<> showPermissions(JsonValue invite);
    // The shared boat view; loads again once it closes.
    QCoro::Task<> openWorkspace(JsonValue workspace);

    bool isBusy() const { return m_busy; }

private:
    // One crew call, refused while busy. When it succeeds a load follows: the page's own, or for
    // a call that announces its change the one of the records notice.
    QCoro::Task<> act(std::function<QCoro::Task<>()> call, bool announced = false);
    // An accepted invitation, on this page or another: reads again now, or once free.
    void follow();
    void rebuild();
    QWidget* buildProfileCard(QWidget* parent);

    QString m_boatUuid;
    QString m_boatName;
    std::vector<JsonValue> m_workspaces;
    std::vector<JsonValue> m_invitations;
    bool m_busy = true;
    // A notice came while the page was busy: it reads once the page is free.
    bool m_followPending = false;
    std::optional<QString> m_error;
    NauticalAppBar* m_bar = nullptr;
    QToolButton* m_refresh = nullptr;
    CentredList* m_list = nullptr;
};

} // namespace pelorin
