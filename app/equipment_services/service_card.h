#pragma once

#include "app/equipment_services/planned_service.h"
#include "app/equipment_services/service_due_rules.h"

#include <QFrame>
#include <QString>

class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace pelorin {

// What the user may do on a service card.
struct ServiceCardRights {
    bool record = false; // maintenance create
    bool interval = false; // maintenance update (also a battery's details)
    bool remove = false; // maintenance delete (custom services only)
};

// One planned service: its name, its last service, how far it is from being due (border and
// badge), a battery's details line, and its actions. The current engine hours of its unit and the
// number of its history entries come with it. The actions are only announced; the tab carries
// them out.
class ServiceCard : public QFrame {
    Q_OBJECT
public:
    // Action buttons stand side by side from this inner width on.
    static constexpr int kTwoColumnWidth = 280;

    // hours: the current reading of the service's unit (0 without one); historyCount: its
    // recorded entries, shown on the HISTORY button from one on.
    ServiceCard(PlannedService service, qint64 hours, qint64 historyCount, ServiceCardRights rights, QString language,
                QWidget* parent);

    const QString& serviceKey() const { return m_serviceKey; }
    const QString& serviceName() const { return m_serviceName; }
    const ServiceDue& due() const { return m_due; }
    int actionColumns() const { return m_columns; }

signals:
    void recordRequested(const QString& serviceKey);
    void intervalRequested(const QString& serviceKey);
    void deleteRequested(const QString& serviceKey);
    void historyRequested(const QString& serviceKey, const QString& serviceName);
    void batteryRequested(const QString& serviceKey);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showDue();
    void buildActions(qint64 historyCount, const ServiceCardRights& rights);
    void placeActions();

    const PlannedService m_service;
    const QString m_serviceKey;
    const QString m_language;
    QString m_serviceName;
    ServiceDue m_due;
    int m_columns = 0;
    QLabel* m_badge = nullptr;
    QWidget* m_actions = nullptr;
    QGridLayout* m_grid = nullptr;
    std::vector<QWidget*> m_slots;
};

} // namespace pelorin
