#pragma once

#include "app/vehicles/vehicle_rules.h"

#include <QDate>
#include <QMetaType>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace pelorin {

// "Vehicle obligation": kind, due date, amount and the paid switch of a new or an existing
// obligation. Save refuses an amount that is empty, negative, not a number or too large.
class VehicleObligationDialog : public QWidget {
    Q_OBJECT
public:
    static QCoro::Task<std::optional<VehicleObligation>>
    ask(QWidget* over, std::optional<VehicleObligationRecord> obligation, QString language);

    VehicleObligationDialog(const std::optional<VehicleObligationRecord>& obligation, const QString& language);
    QSize sizeHint() const override;

private:
    void showDue();
    QCoro::Task<> pickDue();
    void save();

    QString m_language;
    QDate m_due;
    QComboBox* m_kind = nullptr;
    QPushButton* m_dueButton = nullptr;
    QLineEdit* m_amount = nullptr;
    QCheckBox* m_paid = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::VehicleObligation)
