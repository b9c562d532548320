#pragma once

#include "app/equipment_services/planned_service.h"

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

class AccountDatabase;

// Where a service card's actions run: the screen's database (the account's or a shared
// boat's), the boat, the screen's language and whether the screen is inside a shared boat.
struct ServiceCardContext {
    AccountDatabase* database = nullptr;
    qint64 boatId = 0;
    QString boatName;
    QString language;
    bool shared = false;

    // The context of a screen showing the boat's services.
    static ServiceCardContext forScreen(const QWidget* screen, qint64 boatId, QString boatName, QString language);
};

// The RECORD, INTERVAL and delete actions of a service card. Each asks in a dialog over
// parent, writes, keeps the calendar event in step and tells the outcome on the transient bar
// while parent lives; each gives whether something was stored, so that the caller reloads.
class ServiceCardActions {
public:
    static QCoro::Task<bool> recordService(QWidget* parent, ServiceCardContext context, PlannedService service);
    static QCoro::Task<bool> editServiceInterval(QWidget* parent, ServiceCardContext context, PlannedService service);
    // Only for a service the user added: deletes it with its history and removes its event.
    static QCoro::Task<bool> deleteCustomService(QWidget* parent, ServiceCardContext context, PlannedService service);

    // Brings the service's event in line with its record after an edit. A failure is written
    // to the diagnostics and told on the bar; false then, true otherwise. Never throws.
    static QCoro::Task<bool> syncEditedServiceCalendar(QWidget* parent, ServiceCardContext context, QString serviceKey);
};

} // namespace pelorin
