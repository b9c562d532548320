#pragma once

#include "app/vehicles/vehicle_record.h"

#include <functional>

class QWidget;

namespace pelorin {

// The vehicle's particulars: name, reading with its unit, registration and serial when set.
QWidget* vehicleParticularsCard(const PersonalVehicle& vehicle, const QString& language, QWidget* parent);

// "Obligations & Reminders": the add button and one line per obligation with its sign, name,
// due date, amount and state, and a delete button. A tap on a line edits it.
struct VehicleObligationActions {
    std::function<void()> add;
    std::function<void(const VehicleObligationRecord&)> edit;
    std::function<void(const VehicleObligationRecord&)> remove;
};
QWidget* vehicleObligationsCard(const std::vector<VehicleObligationRecord>& obligations, const QString& language,
                                const VehicleObligationActions& actions, QWidget* parent);

// One entry of the service history: description, date and cost, then reading, next date, next
// reading and notes when set; a menu with Edit and Delete. A tap edits it.
QWidget* vehicleServiceCard(const VehicleService& entry, const QString& language, std::function<void()> onEdit,
                            std::function<void()> onDelete, QWidget* parent);

} // namespace pelorin
