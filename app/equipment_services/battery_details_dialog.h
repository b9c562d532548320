#pragma once

#include "app/equipment_services/battery_details_form.h"
#include "app/equipment_services/planned_service.h"

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLineEdit;

namespace pelorin {

class BatteryDateRow;

// "BATTERY DETAILS: <service>": type, maker, model, voltage, capacity, CCA, quantity and four
// dates of a battery service's sheet. A stored sheet that does not read is said so and kept:
// SAVE is then not offered.
class BatteryDetailsDialog : public QWidget {
    Q_OBJECT
public:
    // The form as saved, nothing when cancelled or dismissed.
    static QCoro::Task<std::optional<BatteryDetailsForm>> ask(QWidget* over, PlannedService service, QString language);

    BatteryDetailsDialog(const PlannedService& service, const QString& language);

    // The service's name in the language, else its key.
    static QString serviceName(const PlannedService& service, const QString& language);

private:
    void save();

    const QString m_language;
    BatteryDetailsForm m_form;
    QComboBox* m_type = nullptr;
    QComboBox* m_voltage = nullptr;
    QLineEdit* m_manufacturer = nullptr;
    QLineEdit* m_model = nullptr;
    QLineEdit* m_capacity = nullptr;
    QLineEdit* m_cca = nullptr;
    QLineEdit* m_quantity = nullptr;
    BatteryDateRow* m_install = nullptr;
    BatteryDateRow* m_replace = nullptr;
    BatteryDateRow* m_lastCheck = nullptr;
    BatteryDateRow* m_nextCheck = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::BatteryDetailsForm)
