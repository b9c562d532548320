#pragma once

#include "app/core/errors.h"

namespace pelorin {

// A private drive snapshot (the maritime CV or the listing drafts) was saved by another device
// since the version the caller holds, with other data: the caller reloads or merges.
class MaritimeCvVersionConflict : public AppError {
public:
    explicit MaritimeCvVersionConflict(QString currentVersion)
        : AppError(QStringLiteral("The saved copy changed on another device."),
                   QStringLiteral("Το αποθηκευμένο αντίγραφο άλλαξε σε άλλη συσκευή.")),
          currentVersion(std::move(currentVersion))
    {
    }

    // The snapshot's drive version as found on the drive.
    QString currentVersion;
};

} // namespace pelorin
