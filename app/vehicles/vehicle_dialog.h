#pragma once

#include "app/vehicles/vehicle_record.h"
#include "app/vehicles/vehicle_rules.h"

#include <QMetaType>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace pelorin {

// "Vehicle details": ownership, type, custom type, make, model, year, registration, serial,
// unit, fuel, reading and notes of a new or an existing vehicle. Save checks the model, the
// custom type of "Other" and the reading and keeps the dialog open with a bar otherwise.
class VehicleDialog : public QWidget {
    Q_OBJECT
public:
    // The form when saved (vehicleValues of it are the values to store), else nothing.
    static QCoro::Task<std::optional<VehicleForm>> ask(QWidget* over, std::optional<PersonalVehicle> vehicle,
                                                       std::vector<VehicleOwnerCompany> companies, QString language);

    VehicleDialog(const std::optional<PersonalVehicle>& vehicle, const std::vector<VehicleOwnerCompany>& companies,
                  const QString& language);
    QSize sizeHint() const override;

    VehicleForm values() const;

private:
    void typeChosen();
    void save();

    QString m_language;
    bool m_new = true;
    QComboBox* m_owner = nullptr;
    QComboBox* m_type = nullptr;
    QLabel* m_customTypeLabel = nullptr;
    QLineEdit* m_customType = nullptr;
    QLineEdit* m_make = nullptr;
    QLineEdit* m_model = nullptr;
    QLineEdit* m_year = nullptr;
    QLineEdit* m_registration = nullptr;
    QLineEdit* m_serial = nullptr;
    QComboBox* m_unit = nullptr;
    QComboBox* m_fuel = nullptr;
    QLineEdit* m_reading = nullptr;
    QPlainTextEdit* m_notes = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::VehicleForm)
