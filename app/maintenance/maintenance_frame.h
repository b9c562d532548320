#pragma once

#include <QString>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// The maintenance screen's modes: full (engines, service, parts), the crew's tasks, refuelling.
enum class MaintenanceMode { Full, CrewTasks, Refuel };

// The tabs of the maintenance screen by id.
enum class MaintenanceTab { Tasks = 0, Engines = 1, Service = 2, Fuel = 3, Parts = 4 };

// The read rights the tabs depend on.
struct MaintenanceRights {
    bool maintenance = false;
    bool engineFuel = false;
    bool inventory = false;
};

class MaintenanceFrame {
public:
    static MaintenanceMode mode(bool crewTasksMode, bool refuelMode);
    // The tabs of the mode that the rights allow, in id order; possibly none.
    static std::vector<MaintenanceTab> visibleTabs(MaintenanceMode mode, const MaintenanceRights& rights);
    static QString title(MaintenanceMode mode, const QString& language);
    // The start-up load: brings in the boat's missing default services, then writes the
    // configuration and the service records per category to the debug line.
    static QCoro::Task<> bootstrap(AccountDatabase& records, qint64 boatId);
};

} // namespace pelorin
