#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace pelorin {

class DriveApi;

// Mirrors the spare-parts photos of a backup document into the drive, under the app folder:
// "Ανταλλακτικά" / one folder per boat / one per item / one file per photo, named by the
// photo's content hash. Photos already in their item's folder are skipped, so each run uploads
// only new ones; nothing is ever removed.
class InventoryPhotoMirror {
public:
    static inline const QString kInventoryFolderName = QStringLiteral("Ανταλλακτικά");

    // The members of a backup document the mirror reads: a document of these alone will do.
    static QStringList documentMembers() { return {QStringLiteral("boats"), QStringLiteral("inventoryItems")}; }

    // The first error (undecodable photos, a drive error, an upload without id) ends the run;
    // photos uploaded before it stay, the rest wait for the next run.
    static QCoro::Task<> _mirrorInventoryPhotos(DriveApi& drive, JsonValue document);
};

} // namespace pelorin
