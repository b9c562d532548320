#pragma once

#include "app/vehicles/vehicle_record.h"

#include <QAbstractButton>
#include <functional>

class QLabel;

namespace pelorin {

// One vehicle of the list: the type's sign in a rounded square and, faint, as a watermark; the
// name; owner, type, registration and meter in at most three lines; a menu with Edit and
// Delete; the wave along its foot. A click opens the vehicle's page.
class VehicleCard : public QAbstractButton {
    Q_OBJECT
public:
    VehicleCard(const PersonalVehicle& vehicle, const std::vector<VehicleOwnerCompany>& companies,
                const QString& language, std::function<void()> onEdit, std::function<void()> onDelete, QWidget* parent);
    QSize sizeHint() const override;

    // Owner, type name, registration and meter joined by " · ", empty parts left out.
    static QString detailLine(const PersonalVehicle& vehicle, const std::vector<VehicleOwnerCompany>& companies,
                              const QString& language);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_type;
    QLabel* m_detail = nullptr;
    QString m_detailText;
};

// The text the list and the page show when the drive backup after a change did not complete.
QString vehicleBackupFailedText(const QString& language);

} // namespace pelorin
