#pragma once

#include "app/core/row.h"
#include "app/equipment_services/planned_service.h"

#include <QDate>
#include <QString>
#include <chrono>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// Where a service's calendar event is kept in step: the boat, the language of the screen that
// asks (the event's texts and the notes follow it) and whether that screen is inside a shared
// boat, where no event is ever written.
struct ServiceCalendarScope {
    qint64 boatId = 0;
    QString language;
    bool shared = false;
};

// The one event a planned service may have in the user's cloud calendar, on its next due date
// (the last service date plus the interval months), and its id in calendar_event_id.
class ServiceCalendar {
public:
    // A recording bounds each read by kReadLimit and the calendar write by kWriteLimit.
    static constexpr std::chrono::seconds kReadLimit{5};
    static constexpr std::chrono::seconds kWriteLimit{15};

    // After a recording on serviceDate: creates or moves the event when the calendar switch is
    // on and the service has interval months; never removes one. Gives the note for the
    // message (empty for none) and never fails.
    static QCoro::Task<QString> afterRecording(AccountDatabase& records, ServiceCalendarScope scope,
                                               PlannedService service, QDate serviceDate);

    // After the interval or a history entry was edited, with the calendar switch on: moves the
    // event to the record's last service date plus its months, creating it when none is
    // stored, or removes it when either is missing. A boat that is gone ends it quietly; any
    // other failure is thrown and leaves the stored id as it was.
    static QCoro::Task<> resyncAfterEdit(AccountDatabase& records, ServiceCalendarScope scope, QString serviceKey);

    // After a history entry was deleted, given the entries left (newest first): removes the
    // stored event when none are left, else moves it to the newest entry's date plus the
    // months, whatever the calendar switch says. Without a stored event nothing happens. The
    // failure's text in the scope's language, none on success.
    static QCoro::Task<std::optional<QString>> adjustAfterDelete(AccountDatabase& records, ServiceCalendarScope scope,
                                                                 QString serviceKey, QString serviceName,
                                                                 Rows remaining);

    // After a service was deleted: removes the event stored for it, if any. Throws on failure.
    static QCoro::Task<> removeDeletedService(AccountDatabase& records, ServiceCalendarScope scope, QString serviceKey,
                                              std::optional<QString> engineKey, std::optional<QString> eventId);

    // A stored date ("YYYY-MM-DD" or a date-time) as a calendar date; none when unreadable.
    static std::optional<QDate> storedDate(const SqlValue& value);
};

} // namespace pelorin
