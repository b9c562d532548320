#pragma once

#include "app/core/json_value.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <optional>
#include <vector>

namespace pelorin {

// Booking details of one booked day of the maritime availability: the optional texts
// "vessel", "contact", "phone", "port" and "notes".
using AvailabilityDetails = QMap<QString, QString>;

// One run of consecutive booked days with equal details, as one all-day event.
struct AvailabilityRange {
    QDate first;
    QDate endExclusive; // the day after the last booked day
    QString key; // "YYYY-MM-DD_YYYY-MM-DD" of first and endExclusive
    JsonValue event;
};

// The calendar events the program writes, field by field. Timed events start at 09:00 local
// time on their date, are sent in UTC with the time zone Europe/Athens and last one hour.
// Popup reminders never exceed the calendar's limit of four weeks (40320 minutes).
class CalendarEventBuilder {
public:
    static constexpr int kMaxReminderMinutes = 40320;

    static JsonValue document(const QString& itemName, QDate expiry, const QString& language);
    static JsonValue medicine(const std::optional<QString>& boatName, const QString& medicineName, QDate expiry,
                              const QString& language);
    static JsonValue service(const QString& boatName, const QString& engineKey, const QString& serviceName, QDate due,
                             const QString& language);
    static JsonValue vehicleObligation(const QString& obligationName, const QString& vehicleName, QDate due,
                                       const QString& language);

    // "Generator 1" for gen1, "Port Engine" for port, and so on.
    static QString engineLabel(const QString& engineKey, const QString& language);

    // The booked days ("booked" values whose key parses as a date) joined into ranges of
    // consecutive days with equal details, in date order.
    static std::vector<AvailabilityRange> availabilityRanges(const QMap<QString, AvailabilityDetails>& details,
                                                             const QMap<QString, QString>& availability,
                                                             const QString& language, const QString& uid);
};

} // namespace pelorin
