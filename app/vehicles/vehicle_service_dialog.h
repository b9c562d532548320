#pragma once

#include "app/core/row.h"
#include "app/ui/form_dialog_widgets.h"
#include "app/vehicles/vehicle_rules.h"

#include <QMetaType>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The entry dialog of a vehicle's service history: category, fuel, description, dates, reading,
// the cost's parts with their total, supplier, payment and the next service by date or reading.
// Fields hidden for the chosen category keep their values and are saved with them.
class VehicleServiceDialog : public QWidget {
    Q_OBJECT
public:
    // The entry's stored keys when saved, else nothing.
    static QCoro::Task<std::optional<Row>> ask(QWidget* over, PersonalVehicle vehicle,
                                               std::optional<VehicleService> entry, QString language);

    VehicleServiceDialog(const PersonalVehicle& vehicle, const std::optional<VehicleService>& entry,
                         const QString& language);
    QSize sizeHint() const override;

    // The fields as they stand.
    ServiceForm form() const;

private:
    // Shows the fields of the chosen category and the total.
    void redraw();
    void showDates();
    void calculateNextReading();
    QCoro::Task<> pickServiceDate();
    QCoro::Task<> pickNextDate();
    void save();

    QString m_language;
    ServiceSchedule m_schedule;
    QComboBox* m_category = nullptr;
    QWidget* m_fuelFields = nullptr;
    QComboBox* m_fuel = nullptr;
    QLabel* m_quantityLabel = nullptr;
    QLineEdit* m_quantity = nullptr;
    QLineEdit* m_unitPrice = nullptr;
    QLineEdit* m_description = nullptr;
    QPushButton* m_serviceDate = nullptr;
    QLineEdit* m_reading = nullptr;
    QWidget* m_workFields = nullptr;
    QLineEdit* m_labor = nullptr;
    QLineEdit* m_parts = nullptr;
    QLineEdit* m_other = nullptr;
    QLabel* m_total = nullptr;
    QLineEdit* m_supplier = nullptr;
    QComboBox* m_payment = nullptr;
    QWidget* m_nextFields = nullptr;
    QComboBox* m_interval = nullptr;
    QLineEdit* m_replaceEvery = nullptr;
    QPushButton* m_nextDate = nullptr;
    QPushButton* m_clearNextDate = nullptr;
    QLineEdit* m_nextReading = nullptr;
    QPlainTextEdit* m_notes = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::ServiceForm)
