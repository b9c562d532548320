#pragma once

#include "app/boats/boat.h"
#include "app/core/json_value.h"

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

struct FleetSnapshot;

// What the user does with a boat from the fleet's cards: a page of one boat or a shared
// workspace's view on top of the fleet, its crew page, the default boat, and the deletions
// after their confirmation. The fleet is read again after each, and owns these pages.
class FleetBoatPages {
public:
    FleetBoatPages(QWidget* fleet, std::function<QCoro::Task<>()> reloadFleet,
                   std::function<const FleetSnapshot&()> snapshot);

    // A page of one boat (its dashboard or configuration) on top of the fleet.
    QCoro::Task<> openBoatPage(QString route, Boat boat);
    // A shared workspace's view on top of the fleet; the fleet reloads once it is left.
    QCoro::Task<> openSharedBoat(JsonValue workspace);
    // The crew page of an own boat: its workspace hub or the crew and access page, then a
    // reload, also after a failure (shown in the message bar).
    QCoro::Task<> openBoatCrew(Boat boat);
    QCoro::Task<> makeDefault(Boat boat);
    QCoro::Task<> confirmDeleteBoat(Boat boat);
    QCoro::Task<> confirmDeleteSharedBoat(JsonValue workspace);

private:
    QWidget* m_fleet;
    std::function<QCoro::Task<>()> m_reloadFleet;
    std::function<const FleetSnapshot&()> m_snapshot;
};

} // namespace pelorin
