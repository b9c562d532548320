#pragma once

#include "app/core/row.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

namespace pelorin {

// A charter's passenger manifest: the passenger rows written into the manifest template's first
// sheet and handed to the share sheet. Nothing is stored.
class PassengerManifestExport {
public:
    // "Passengers_" + the uuid with every character outside A-Z a-z 0-9 _ - made "_" + ".xlsx".
    static QString fileName(const QString& charterUuid);
    // The filled workbook, one row per passenger from row 2. FormatError for no passengers, a
    // passenger missing a required value (notes are not required) or a template whose sheet
    // lacks its data or header row.
    static QByteArray workbook(const QByteArray& templateWorkbook, const Rows& passengers);
    // Fills assets/templates/passengers_manifest.xlsx and shares it; the share's outcome does not
    // matter.
    static QCoro::Task<> exportManifest(QString charterUuid, Rows passengers, QString language);
};

} // namespace pelorin
