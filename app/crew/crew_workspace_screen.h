#pragma once

#include "app/core/json_value.h"

#include <QVariant>
#include <QVariantMap>
#include <QWidget>

namespace pelorin {

// The hub of one own boat's shared workspace: its name in a banner and three entries, the
// members, the shared tasks and the boat's shared data. All three are offered whatever the
// user's role; the opened pages decide what may be seen. Nothing is reloaded on return.
class CrewWorkspaceScreen : public QWidget {
    Q_OBJECT
public:
    // The route's factory (CrewWorkspaceArguments).
    static QWidget* fromRoute(const QVariant& arguments);

    // workspace: the listBoats entry, handed on whole; boatId: the personal boat it was made from.
    CrewWorkspaceScreen(JsonValue workspace, qint64 boatId, QWidget* parent = nullptr);

private:
    void rebuild();
    void openCrewBoat(bool members);
    void openSharedData();
    void openPage(const QString& route, const QVariantMap& arguments);

    JsonValue m_workspace;
    qint64 m_boatId;
};

} // namespace pelorin
