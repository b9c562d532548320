#pragma once

#include "app/core/iso_timestamp.h"
#include "app/core/row.h"
#include "app/equipment_services/meter_history_reading.h"

#include <QDateTime>

namespace pelorin {

class Database;

// Hour meters of a boat's engines and generators: one current reading per unit in engine_hours,
// every reading in engine_meter_history, and the readings taken at charter check-in and
// check-out. Work runs on the executor given; writes open their own (nested) transaction.
class EngineMeterStore {
public:
    // Records a reading: the replaced current value and the new reading go into the history; an
    // older reading than the current one goes only there. Negative hours throw ArgumentError.
    static void save(Database& db, qint64 boatId, const QString& engineKey, const QString& engineLabel, qint64 hours,
                     const QDateTime& recordedAt);

    // History rows of the account database and its charter check-in/check-out readings, sorted.
    static Rows history(Database& db, qint64 boatId);
    // The same readings as history, typed: only the columns the history shows are read.
    static MeterHistoryReadings readings(Database& db, qint64 boatId);
    // History rows of a shared boat, its current readings not yet in them, and the charter
    // readings the shared boat carries, sorted.
    static Rows sharedHistory(Database& db, qint64 boatId, const Rows& charterMeters);

    // The current reading of every unit (engine_hours by id), with a newer charter reading of the
    // history that is not in the future shown in its place.
    static Rows currentReadings(Database& db, qint64 boatId, const Rows& history, const QDateTime& now);

    // Changes one history reading and makes the unit's newest reading current. Throws StateError
    // "Meter reading not found" when the reading is not the unit's.
    // recordedAt keeps its microseconds.
    static void edit(Database& db, qint64 boatId, const QString& engineKey, qint64 hours, qint64 readingId,
                     const IsoTimestamp& recordedAt);
    // Deletes one history reading; when it was the current value the newest remaining reading
    // becomes current, or the unit loses its current reading. An unknown reading does nothing.
    static void remove(Database& db, qint64 boatId, const QString& engineKey, qint64 readingId);

    // Deletes the unit's current reading; its history stays.
    static void removeCurrent(Database& db, qint64 boatId, const QString& engineKey);

    // Newest first; at one instant check-out, then check-in, then plain readings; readings whose
    // time does not parse last.
    static void sortHistory(Rows& entries);
};

} // namespace pelorin
