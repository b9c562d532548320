#pragma once

#include "app/equipment_services/custom_service_destinations.h"

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLineEdit;

namespace pelorin {

// What ADD hands back: the typed texts and the chosen destination.
struct CustomServiceAnswer {
    QString name;
    QString hours;
    QString months;
    CustomServiceDestination destination;
};

// "NEW SERVICE": name, destination (the first preselected), hours and months intervals. The
// dialog refuses intervals that are not whole numbers; its caller checks the rest once it has
// closed.
class CustomServiceDialog : public QWidget {
    Q_OBJECT
public:
    // Nothing when cancelled or dismissed. ArgumentError without destinations.
    static QCoro::Task<std::optional<CustomServiceAnswer>>
    ask(QWidget* over, std::vector<CustomServiceDestination> destinations, QString language);

    CustomServiceDialog(std::vector<CustomServiceDestination> destinations, const QString& language);

private:
    void add();

    const std::vector<CustomServiceDestination> m_destinations;
    const QString m_language;
    QLineEdit* m_name = nullptr;
    QComboBox* m_destination = nullptr;
    QLineEdit* m_hours = nullptr;
    QLineEdit* m_months = nullptr;
};

} // namespace pelorin

Q_DECLARE_METATYPE(pelorin::CustomServiceAnswer)
