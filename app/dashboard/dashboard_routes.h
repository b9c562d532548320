#pragma once

#include "app/dashboard/attention_list.h"

#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

class Boat;

// Where the dashboard of one boat leads: the pages of its sections, quick-add shortcuts and
// attention rows, its emergency hub, another boat's dashboard in its place. Pages are pushed
// above the dashboard, which owns the routes and outlives every wait of theirs it awaits.
class DashboardRoutes {
public:
    DashboardRoutes(QWidget* dashboard, qint64 boatId, QString boatName, QString language);

    QCoro::Task<> push(QString route, QVariantMap arguments = {}) const;
    // The fleet: the one this dashboard was opened from when there is one, else a new one above.
    QCoro::Task<> openFleet() const;
    // The backup and transfer screens can remove this boat; the fleet takes over when they have.
    QCoro::Task<> openDataScreen(QString route, QVariantMap arguments) const;
    // A side-menu row of the section table.
    QCoro::Task<> openSection(QString id) const;
    QCoro::Task<> openAttentionItem(AttentionItem item) const;
    // The boat's emergency hub, with the workspace id inside a shared boat.
    QCoro::Task<> openEmergencyHub() const;
    // Pushes a quick-add shortcut's screen without waiting for it.
    void openQuickAdd(const QString& id) const;
    void switchBoat(const Boat& boat) const;

private:
    QWidget* m_dashboard;
    qint64 m_boatId;
    QString m_boatName;
    QString m_language;
};

} // namespace pelorin
