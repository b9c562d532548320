#pragma once

#include "app/maintenance/fuel_record.h"

#include <QFrame>
#include <QString>

namespace pelorin {

// The card of one refuelling: date, litres and total, price, then the detail lines that hold
// a value. The delete button is there only when the caller allows it.
class FuelRecordCard : public QFrame {
    Q_OBJECT
public:
    FuelRecordCard(const FuelRecord& record, bool deletable, const QString& language, QWidget* parent);

signals:
    void deleteRequested(qint64 recordId);

private:
    QWidget* infoRow(const QString& icon, const QString& label, const QString& value);
};

} // namespace pelorin
