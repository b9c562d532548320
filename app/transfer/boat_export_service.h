#pragma once

#include "app/transfer/boat_transfer_models.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

namespace pelorin {

// One boat of the signed-in account's own database as the bytes of a sealed transfer file. It
// only reads: nothing is written to the database or to disk.
class BoatExportService {
public:
    static constexpr int kMinPasswordLength = 12; // UTF-16 units, untrimmed

    static BoatExportService& instance();

    // BoatExportException for the password rules (before any stage) and a missing boat; a
    // StateError "Export incomplete: …" when an attached file cannot be read, so no file ever
    // leaves without an attachment it names; database and cipher failures pass on.
    QCoro::Task<QByteArray> exportBoat(qint64 boatId, BoatExportProgress progress, QString password) const;

    // "<name>_<yyyy-MM-dd>.boatbackup" with today's local date: the name keeps ASCII letters,
    // digits, "_", "-", white space (each run turned into one "_") and Greek letters; "boat"
    // when nothing is left.
    static QString suggestedFilename(const QString& boatName);

private:
    BoatExportService() = default;
};

} // namespace pelorin
