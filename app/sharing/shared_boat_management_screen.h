#pragma once

#include "app/boats/boat.h"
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

// The sharing page of one crew workspace ("Shared data"): for its owner, publishing the linked
// personal boat's records, the charter meter sync and a look through a member's eyes; the JSON
// export for the owner or a member with data.export; for everyone the maritime profile entry.
class SharedBoatManagementScreen : public QWidget {
    Q_OBJECT
public:
    // The route's factory (CrewWorkspaceArguments).
    static QWidget* fromRoute(const QVariant& arguments);

    // workspace: the listBoats entry; boatId: the linked personal boat, 0 for none.
    SharedBoatManagementScreen(JsonValue workspace, qint64 boatId, QWidget* parent = nullptr);

    // getSharedBoat and the linked boat; a failure shows its card and keeps no ownership.
    QCoro::Task<> load();
    // The snapshot, the dialog, the publish with its progress line, then a load in every case.
    QCoro::Task<> publish();
    QCoro::Task<> syncMeters();
    // The members other than owners to choose from, then the shared boat as that member sees it.
    QCoro::Task<> previewAsCrew();
    // exportRecords of every listed table into one file offered to the save dialog, then a load.
    QCoro::Task<> exportRecords();

    bool isBusy() const { return m_busy; }
    const std::optional<Boat>& linkedBoat() const { return m_boat; }

private:
    void rebuild();
    void buildContent();
    bool owner() const;
    void setProgress(const QString& text);

    JsonValue m_opened;
    JsonValue m_workspace;
    qint64 m_givenBoatId;
    std::vector<JsonValue> m_tables;
    std::optional<Boat> m_boat;
    bool m_busy = true;
    std::optional<QString> m_error;
    std::optional<QString> m_progress;
    NauticalAppBar* m_bar = nullptr;
    QToolButton* m_theme = nullptr;
    QToolButton* m_refresh = nullptr;
    CentredList* m_list = nullptr;
};

} // namespace pelorin
