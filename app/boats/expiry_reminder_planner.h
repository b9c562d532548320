#pragma once

#include "app/boats/boat.h"
#include "app/core/row.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <vector>

namespace pelorin {

// One local notification to schedule.
struct PlannedReminder {
    qint64 id = 0;
    QDateTime at; // UTC
    QString title;
    QString body;
    QString payload; // JSON object text
};

// Decides which expiry reminders exist for the stored records at a given moment. Pure: the
// caller reads the records and hands them in, and schedules what comes out.
class ExpiryReminderPlanner {
public:
    // Days before the expiry date, in scheduling order; each takes the next id of the record's block.
    static constexpr int kOffsets[] = {60, 30, 7, 1};
    static constexpr qint64 kDocumentBase = 100000;
    static constexpr qint64 kMedicalBase = 100000000;
    static constexpr qint64 kVehicleObligationBase = 500000000;

    ExpiryReminderPlanner(const std::vector<Boat>& boats, const QString& language, QDateTime now);

    // Enabled records of known boats with a readable expiry date, in row order.
    std::vector<PlannedReminder> documents(const Rows& documentRecords) const;
    std::vector<PlannedReminder> medicalItems(const Rows& items) const;
    // Paid obligations are reminded too.
    std::vector<PlannedReminder> vehicleObligations(const Rows& vehicles, const Rows& obligations) const;

    // The reminders of one record: 09:00 local on each offset's day before the expiry's local
    // date, skipping moments at or before now.
    std::vector<PlannedReminder> remindersFor(const QString& subject, const QDate& expiryDate, qint64 baseId,
                                              const QString& label, const QString& payload) const;

    static QString documentLabel(const QString& documentKey, const QString& language);
    static QString vehicleObligationLabel(const QString& kind, const QString& language);
    // The local calendar date of a stored expiry value; invalid when it does not parse.
    static QDate expiryDate(const SqlValue& value);

private:
    struct KnownBoat {
        QString name;
        std::optional<QString> uuid;
    };
    const KnownBoat* boatOf(const Row& row) const;

    QHash<qint64, KnownBoat> m_boats;
    QString m_language;
    QDateTime m_now;
};

} // namespace pelorin
