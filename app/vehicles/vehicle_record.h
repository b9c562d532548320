#pragma once

#include "app/core/row.h"

#include <QString>
#include <optional>
#include <vector>

namespace pelorin {

// The stored vehicles, entries and obligations as the list, the vehicle page and the dialogs
// read them. A text column that may be NULL in an older file keeps that apart where a screen
// shows a default for it; number columns stay as stored, so a text that is no number still
// shows as it stands.

// One company a vehicle can belong to.
struct VehicleOwnerCompany {
    qint64 id = 0;
    QString name;

    static VehicleOwnerCompany fromRow(const Row& row);
    static std::vector<VehicleOwnerCompany> fromRows(const Rows& rows);
};

// One row of personal_vehicles, its members in table order.
struct PersonalVehicle {
    qint64 id = 0;
    std::optional<QString> type;
    QString customType;
    QString make;
    QString model;
    QString registration;
    QString serial;
    QString year;
    std::optional<QString> unit;
    SqlValue reading;
    QString notes;
    std::optional<qint64> ownerCompanyId; // none for a personal vehicle
    std::optional<QString> fuelType;

    static PersonalVehicle fromRow(const Row& row);
    static std::vector<PersonalVehicle> fromRows(const Rows& rows);
};

// One row of personal_vehicle_services.
struct VehicleService {
    qint64 id = 0;
    QString serviceDate;
    QString description;
    SqlValue reading;
    SqlValue cost;
    std::optional<QString> category;
    SqlValue laborCost;
    SqlValue partsCost;
    SqlValue otherCost;
    std::optional<QString> fuelType;
    SqlValue fuelLiters;
    SqlValue fuelUnitPrice;
    QString supplier;
    std::optional<QString> paymentStatus;
    QString nextDate;
    SqlValue nextReading;
    QString notes;

    static VehicleService fromRow(const Row& row);
    static std::vector<VehicleService> fromRows(const Rows& rows);
};

// One row of personal_vehicle_obligations.
struct VehicleObligationRecord {
    qint64 id = 0;
    std::optional<QString> kind;
    QString dueDate;
    SqlValue amount;
    bool paid = false;

    static VehicleObligationRecord fromRow(const Row& row);
    static std::vector<VehicleObligationRecord> fromRows(const Rows& rows);
};

} // namespace pelorin
