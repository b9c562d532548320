#pragma once

#include "app/equipment_services/service_card_actions.h"
#include "app/equipment_services/service_history_entry.h"

#include <QPointer>
#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

class ServiceHistoryDialog;

// The history of one planned service over the maintenance screen: listing, correcting and
// deleting entries, each change keeping the record's last service and its calendar event in
// step. The edit and delete rights and whether the boat is shared come from the screen.
class ServiceHistoryActions {
public:
    // Completes when the dialog closes.
    static QCoro::Task<> showServiceHistory(QWidget* screen, ServiceCardContext context, QString serviceKey,
                                            QString serviceName);

    // One correction: the entry and the record's last service in one write, then the calendar
    // resync, then the list closes and opens again. A failed write is told on the bar.
    static QCoro::Task<> editEntry(QWidget* screen, QPointer<ServiceHistoryDialog> dialog, ServiceCardContext context,
                                   QString serviceKey, QString serviceName, ServiceHistoryRecord entry);
    // One deletion after its confirmation, then the calendar adjustment and the message.
    static QCoro::Task<> deleteEntry(QWidget* screen, QPointer<ServiceHistoryDialog> dialog, ServiceCardContext context,
                                     QString serviceKey, QString serviceName, ServiceHistoryRecord entry);
};

} // namespace pelorin
