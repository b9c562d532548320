#pragma once

#include "app/boats/calendar_event_builder.h"
#include "app/boats/calendar_event_sync.h"
#include "app/core/json_value.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Writes the program's events into the signed-in user's primary cloud calendar: expiry events
// of documents and medicines, due events of services and vehicle obligations (record-bound,
// through CalendarEventSync), charter bookings and booked days of the maritime availability.
// It does not look at the calendar switch; callers decide whether to call it.
//
// The record-bound operations never fail: any error (missing authorization, an invalid record
// key, the calendar's refusal) writes "CalendarService.<operation> error: <text>" and gives
// none or false. The charter and availability operations pass their errors on.
class CalendarService {
public:
    static CalendarService& instance();
    static void resetForTesting();

    QCoro::Task<std::optional<QString>> scheduleDocument(QString boatUuid, QString documentKey, QString itemName,
                                                         QDate expiry, QString language);
    QCoro::Task<bool> deleteDocumentEvent(QString boatUuid, QString documentKey);

    QCoro::Task<std::optional<QString>> scheduleMedicine(std::optional<QString> boatName, QString boatUuid,
                                                         QDate expiry, QString language, QString medicineCode,
                                                         QString medicineName);
    QCoro::Task<bool> deleteMedicineEvent(QString boatUuid, QString medicineCode);

    // The stored event id (the service record's calendar_event_id) is tried first.
    QCoro::Task<std::optional<QString>> scheduleService(QString boatName, QString boatUuid, QDate due,
                                                        std::optional<QString> engineKey,
                                                        std::optional<QString> storedEventId, QString language,
                                                        QString serviceKey, QString serviceName);
    QCoro::Task<bool> deleteService(QString boatUuid, std::optional<QString> engineKey,
                                    std::optional<QString> storedEventId, QString serviceKey);

    QCoro::Task<std::optional<QString>> scheduleVehicleObligation(QDate due, QString language, QString obligationName,
                                                                  qint64 obligationId, qint64 vehicleId,
                                                                  QString vehicleName);
    QCoro::Task<bool> deleteVehicleObligation(qint64 obligationId, qint64 vehicleId);

    // The charter's booking event, built by the charter screen; none deletes every event of
    // the charter. Only the private property pelorinCharter is added.
    QCoro::Task<> syncCharterBooking(std::optional<JsonValue> event, QString charterUuid);

    // Makes the user's availability events match the booked days: inserts missing ranges,
    // patches the summary and description of changed ones, deletes the rest. With toCalendar
    // false every availability event of the user is deleted.
    QCoro::Task<> syncMaritimeAvailability(QMap<QString, AvailabilityDetails> details,
                                           QMap<QString, QString> availability, bool toCalendar, QString language,
                                           QString uid);

    const CalendarEventSync& sync() const { return m_sync; }

    // The record id of a service: the JSON text of [serviceKey, engineKey or null].
    static QString serviceRecordId(const QString& serviceKey, const std::optional<QString>& engineKey);

private:
    CalendarService() = default;
    friend std::default_delete<CalendarService>;

    // The record's key from its three parts, then the write; errors become a diagnostic line.
    struct RecordParts {
        QString boatPart;
        QString kind;
        QString recordId;
    };
    QCoro::Task<std::optional<QString>> upsertGuarded(QString operation, RecordParts parts, JsonValue event,
                                                      std::optional<QString> storedEventId);
    QCoro::Task<bool> removeGuarded(QString operation, RecordParts parts, std::optional<QString> storedEventId);

    CalendarEventSync m_sync;
};

} // namespace pelorin
