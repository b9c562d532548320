#pragma once

#include "app/core/json_value.h"
#include "app/equipment_services/planned_service.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

class AccountDatabase;

// The battery details and new-service actions of the services tabs. Each asks in a dialog over
// parent, writes to the screen's database and tells the outcome on the transient bar while
// parent lives; each gives whether something was stored, so that the caller reloads.
class ServiceExtraActions {
public:
    // Saves the battery sheet of a battery service; a stored sheet that does not read is never
    // replaced.
    static QCoro::Task<bool> editBatteryMetadata(QWidget* parent, AccountDatabase& records, qint64 boatId,
                                                 QString language, PlannedService service);
    // Adds a service of the user's own to one of the destinations the tab offers (its
    // categories decide which); identities are the boat's equipment identities.
    static QCoro::Task<bool> addCustomService(QWidget* parent, AccountDatabase& records, qint64 boatId,
                                              QString language, QStringList categories, JsonValue identities);
};

} // namespace pelorin
