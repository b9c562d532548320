#pragma once

#include "app/equipment_services/engine_meter_reading.h"
#include "app/equipment_services/planned_service.h"

#include <QString>
#include <QStringList>
#include <vector>
#include <optional>

namespace pelorin {

// The engine header's counters of hour-based services against the current hours.
struct EngineServiceCounts {
    int overdue = 0;
    int soon = 0;
    int ok = 0;
};

class EngineHeaderRules {
public:
    // Services without an hours interval or a last service in hours count nowhere; the rest
    // by the hours left: below 0 overdue, up to 30 due soon, above that ok.
    static EngineServiceCounts count(const std::vector<PlannedService>& services, qint64 currentHours);
    // A typed reading: a whole number of at least 0, else none.
    static std::optional<qint64> hoursInput(const QString& text);
    // The units of the hours-only tab: the distinct keys of the current readings in their
    // order, else "port" alone.
    static QStringList hoursOnlyKeys(const std::vector<EngineMeterReading>& engineHours);
};

} // namespace pelorin
