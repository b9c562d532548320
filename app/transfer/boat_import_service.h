#pragma once

#include "app/transfer/boat_transfer_models.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

namespace pelorin {

// Reads a sealed transfer file and adds its boat to the signed-in account's own database as a
// new boat: new ids everywhere, a name free of clashes, attachments placed in the account's
// documents folder. Nothing that exists is changed. All rows go in one transaction. A payload
// as the program seals it is written while it is read, row by row; any other, or one the
// stream gives up on, is read whole and written after. The files are decoded into a staging
// folder under ".temp" and take their final names only after the commit; the staging folder is
// taken away again when the import fails. It asks for no backup and no reminder re-plan: the
// caller does, once the import succeeded.
class BoatImportService {
public:
    static BoatImportService& instance();

    // What the file holds, from the payload itself. Writes nothing. BoatImportException for a
    // file that cannot be opened or checked.
    QCoro::Task<BoatImportPreview> preview(QByteArray file, QString password) const;

    // BoatImportException before the transaction and when an attachment cannot be moved; any
    // other failure of the transaction comes back as a result with `error`, or `databaseError`
    // for SQLite's own.
    QCoro::Task<BoatImportResult> importBoat(QByteArray file, BoatImportProgress progress, QString password) const;

private:
    BoatImportService() = default;
};

} // namespace pelorin
