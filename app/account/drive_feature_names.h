#pragma once

#include <QDate>
#include <QString>

namespace pelorin {

// The drive names of the files other features keep in the app folder.
namespace DriveFeatureNames {

inline const QString kCvFolder = QStringLiteral("Βιογραφικό");
inline const QString kListingDraftsFolder = QStringLiteral("Προσχέδια αγγελιών");
inline const QString kReceiptsFolder = QStringLiteral("Εταιρικά Παραστατικά");
inline const QString kCvSnapshotFile = QStringLiteral("Pelorin_MaritimeCV.json");
inline const QString kListingDraftsFile = QStringLiteral("Pelorin_ListingDrafts.json");

// The app property that marks a snapshot file's owner: by the snapshot's file name.
QString privateSnapshotOwnerKey(const QString& fileName);
// The upload name, trimmed, with every character outside a-z, A-Z, 0-9, ".", "_" and "-"
// made "_"; "Maritime_CV.pdf" when the cleaned name does not end in ".pdf" (any case).
QString cvPdfName(const QString& uploadName);
// The trimmed boat name with "\" and "/" made "-", then " (" + uuid + ")".
QString receiptBoatFolder(const QString& boatName, const QString& boatUuid);
// "03 - Μάρτιος"
QString receiptMonthFolder(const QDate& date);
// The upload time in microseconds, "_", the file name with "\" and "/" made "_".
QString receiptFileName(qint64 microsSinceEpoch, const QString& fileName);

} // namespace DriveFeatureNames

} // namespace pelorin
