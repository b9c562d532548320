#pragma once

#include "app/equipment_services/planned_service.h"

#include <QMetaType>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;

namespace pelorin {

// The intervals as saved; none clears one.
struct ServiceIntervals {
    std::optional<qint64> hours;
    std::optional<qint64> months;
};

// "INTERVAL: <service>": every so many hours and/or months. SAVE keeps it open while a field
// holds something that is not a whole number, so that "12h" never clears an interval; an
// empty field clears it.
class ServiceIntervalDialog : public QWidget {
    Q_OBJECT
public:
    // The intervals when saved, nothing when cancelled or dismissed; the fields start with the
    // service's current intervals.
    static QCoro::Task<std::optional<ServiceIntervals>> ask(QWidget* over, PlannedService service, QString language);

    ServiceIntervalDialog(const PlannedService& service, const QString& language);

private:
    void save();

    const QString m_language;
    QLineEdit* m_hours = nullptr;
    QLineEdit* m_months = nullptr;
    QLabel* m_error = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::ServiceIntervals)
