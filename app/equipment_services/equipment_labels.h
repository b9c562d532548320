#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <vector>

namespace pelorin {

// One short line under an equipment group's title; the warning line asks for the missing
// identity and opens the equipment settings when tapped.
struct EquipmentSummaryLine {
    QString text;
    bool warning = false;
};

// How the maintenance tabs, dialogs and reports name equipment and show stored dates.
class EquipmentLabels {
public:
    // The label of an equipment or group key; depends only on the key and the language.
    static QString engineLabel(const QString& key, const QString& language);
    // Engines and generators, the units that run hours.
    static bool isRealEngine(const QString& key);
    // The identity, gearbox and outboard lines of a unit, then the warning while maker, model
    // or serial is missing. identity is the unit's entry (anything but an object reads as empty).
    static std::vector<EquipmentSummaryLine> equipmentSummary(const QString& key, const JsonValue& identity,
                                                              const QString& language);
    // dd/MM/yyyy of an ISO 8601 date or date-time as written (no zone conversion); any other
    // text unchanged.
    static QString formatDate(const QString& text);
};

} // namespace pelorin
