#pragma once

#include "app/core/json_value.h"
#include "app/equipment_services/planned_service.h"

#include <QString>
#include <functional>
#include <vector>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

// The tabs of a boat's equipment that other areas contribute to the maintenance screen.
enum class EquipmentTab {
    Engines, // the engines' and generators' services
    Service, // every other planned service
    Parts, // the parts inventory
};

// What a contributed tab asks of the maintenance screen that holds it. The callbacks do nothing
// once the screen is gone.
struct EquipmentTabHost {
    QWidget* screen = nullptr;
    qint64 boatId = 0;
    QString boatName;
    QString language;
    // The boat's equipment identities as last read.
    std::function<JsonValue()> equipmentIdentities;
    // Every tab reads its records again: asked for by the user (a refresh), not after a write,
    // which reaches the tabs as a records change.
    std::function<void()> bumpRefreshTick;
    // The identity lines of a unit; the warning line opens the equipment settings.
    std::function<QWidget*(const QString& key, QWidget* parent)> equipmentSummary;
    // The boat's equipment settings; the identities are read again once they close.
    std::function<QCoro::Task<>()> openEquipmentSettings;
    // The card over an engine or generator: its hours, the counters of its hour-based services,
    // the meter history and the hours update.
    std::function<QWidget*(const QString& key, std::vector<PlannedService> services, QWidget* parent)> engineHeader;
};

// A contributed tab as the screen drives it.
struct EquipmentTabPage {
    QWidget* widget = nullptr;
    // Reads the tab's records for the screen's refresh tick; none: the tab follows its records.
    std::function<void(int tick)> readForTick;
    // Shows identities read again; none: the tab shows none.
    std::function<void(const JsonValue& identities)> setEquipmentIdentities;
};

struct EquipmentTabEntry {
    EquipmentTab tab;
    std::function<EquipmentTabPage(const EquipmentTabHost& host)> make;
};

// The tabs the areas contributed, one per tab; the maintenance screen shows those the mode and
// the member's rights allow.
class EquipmentTabTable {
public:
    static EquipmentTabTable& instance();
    static void resetForTesting();

    // Replaces the entry of the same tab, else appends.
    void add(EquipmentTabEntry entry);
    const EquipmentTabEntry* find(EquipmentTab tab) const;

private:
    std::vector<EquipmentTabEntry> m_entries;
};

} // namespace pelorin
