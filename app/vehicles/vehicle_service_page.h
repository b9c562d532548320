#pragma once

#include "app/vehicles/vehicle_obligation_flow.h"

#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QPushButton;

namespace pelorin {

class ListPage;

// The page of one vehicle: its particulars as the list passed them, its obligations with their
// reminders and calendar events, and its service history with the total of the costs. Texts
// follow the language the page was opened in. Every load also brings the obligations' calendar
// events up to date, without waiting for it.
class VehicleServicePage : public QWidget {
    Q_OBJECT
public:
    VehicleServicePage(PersonalVehicle vehicle, QString language, QWidget* parent = nullptr);

    QCoro::Task<> load();
    QCoro::Task<> edit(std::optional<VehicleService> entry = std::nullopt);
    QCoro::Task<> remove(VehicleService entry);
    QCoro::Task<> editObligation(std::optional<VehicleObligationRecord> obligation = std::nullopt);
    QCoro::Task<> removeObligation(VehicleObligationRecord obligation);

    const std::vector<VehicleService>& services() const { return m_services; }
    const std::vector<VehicleObligationRecord>& obligations() const { return m_obligations; }
    bool isLoading() const;

private:
    void build();
    QString text(const char* greek, const char* english) const;
    // The bars of a finished obligation change, when the page still stands.
    void report(const VehicleChangeOutcome& outcome);

    PersonalVehicle m_vehicle;
    qint64 m_vehicleId = 0;
    QString m_language;
    VehicleObligationFlow m_flow;
    std::vector<VehicleService> m_services;
    std::vector<VehicleObligationRecord> m_obligations;
    qint64 m_totalCents = 0;
    ListPage* m_page = nullptr;
    QPushButton* m_addButton = nullptr;
};

} // namespace pelorin
