#pragma once

#include "app/vehicles/vehicle_record.h"

#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QPushButton;

namespace pelorin {

class ListPage;

// The owner's road vehicles and machines, personal or of a company: one card each, the vehicle
// dialog to add and edit one, deletion with its entries, obligations, reminders and calendar
// events, and the waited drive backup after every change. Always on the signed-in account's own
// database. A card opens the vehicle's page; the list reloads when that page closes.
class MyVehiclesScreen : public QWidget {
    Q_OBJECT
public:
    explicit MyVehiclesScreen(QWidget* parent = nullptr);

    static QWidget* fromRoute(const QVariant& arguments);

    // Prepares the tables and reads companies and vehicles.
    QCoro::Task<> load();
    QCoro::Task<> editVehicle(std::optional<PersonalVehicle> vehicle = std::nullopt);
    QCoro::Task<> deleteVehicle(PersonalVehicle vehicle);
    QCoro::Task<> openVehicle(PersonalVehicle vehicle);

    const std::vector<PersonalVehicle>& vehicles() const { return m_vehicles; }
    bool isLoading() const;

private:
    void build();
    QString text(const char* greek, const char* english) const;

    std::vector<PersonalVehicle> m_vehicles;
    std::vector<VehicleOwnerCompany> m_companies;
    QString m_language;
    ListPage* m_page = nullptr;
    QPushButton* m_addButton = nullptr;
};

} // namespace pelorin
