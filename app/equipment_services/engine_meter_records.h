#pragma once

#include "app/core/iso_timestamp.h"
#include "app/core/row.h"
#include "app/equipment_services/meter_history_reading.h"

#include <QDateTime>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// Engine and generator hour meters over the gateway given: current readings and their history.
// Writes ask for the automatic backup; a shared boat's readings cannot be edited or deleted.
class EngineMeterRecords {
public:
    // At the clock's now unless recordedAt is given.
    static QCoro::Task<> saveEngineHours(AccountDatabase& records, qint64 boatId, QString engineKey,
                                         QString engineLabel, qint64 hours,
                                         std::optional<QDateTime> recordedAt = std::nullopt);
    static QCoro::Task<Rows> getEngineHours(AccountDatabase& records, qint64 boatId);
    static QCoro::Task<std::optional<Row>> getCurrentEngineHours(AccountDatabase& records, qint64 boatId,
                                                                 QString engineKey);
    static QCoro::Task<Rows> getEngineMeterHistory(AccountDatabase& records, qint64 boatId);
    // The same history as typed readings, in the same order.
    static QCoro::Task<MeterHistoryReadings> getMeterHistoryReadings(AccountDatabase& records, qint64 boatId);
    static QCoro::Task<> editEngineMeterReading(AccountDatabase& records, qint64 boatId, QString engineKey,
                                                qint64 hours, qint64 readingId, IsoTimestamp recordedAt);
    static QCoro::Task<> deleteEngineMeterReading(AccountDatabase& records, qint64 boatId, QString engineKey,
                                                  qint64 readingId);
    static QCoro::Task<> deleteEngineHours(AccountDatabase& records, qint64 boatId, QString engineKey);
};

} // namespace pelorin
