#pragma once

#include "app/equipment_services/planned_service.h"

#include <QFrame>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace pelorin {

// What an engine header asks of the maintenance screen that holds it.
struct EngineHeaderActions {
    // The meter history of a key; none: the year remembered for it.
    std::function<QCoro::Task<>(QString key, std::optional<int> initialYear)> showMeterHistory;
};

// The card over an engine or generator: its label, current hours (read for the screen's
// refresh tick), the hour-based service counters, the meter history and the hours update.
class EngineHeader : public QFrame {
    Q_OBJECT
public:
    EngineHeader(QWidget* screen, qint64 boatId, QString key, std::vector<PlannedService> services, QString language,
                 EngineHeaderActions actions, QWidget* parent);

    // 0 while loading, without a row and after a failed read.
    qint64 currentHours() const { return m_hours; }
    bool loaded() const { return m_loaded; }
    QCoro::Task<> showUpdateEngineHoursDialog();

private:
    QCoro::Task<> loadHours();
    void build();

    QPointer<QWidget> m_screen;
    const qint64 m_boatId;
    const QString m_key;
    const std::vector<PlannedService> m_services;
    const QString m_language;
    const EngineHeaderActions m_actions;
    const bool m_historyAllowed;
    const bool m_hoursEditable;
    qint64 m_hours = 0;
    bool m_loaded = false;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
};

} // namespace pelorin
