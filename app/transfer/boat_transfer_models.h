/*
 * Defines what the boat export and import report: their stages, progress callbacks, exceptions and
 * the import's result and preview. A stage goes to a callback together with a fraction, for which
 * the two fraction functions give the values. An import failure carries a BoatImportStatus, either
 * in a BoatImportException or in a BoatImportResult.
 */
#pragma once

#include "app/core/errors.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace pelorin {

// A new stage needs its place in the order and a case in exportStageFraction(), which otherwise
// answers 0.0.
enum class BoatExportStage {
    init,
    queryingBoat,
    queryingDocuments,
    queryingMedical,
    queryingService,
    queryingMaintenance,
    queryingEquipment,
    readingAttachments,
    buildingPayload,
    encrypting,
    done,
};

enum class BoatImportStage {
    init,
    decrypting,
    verifyingChecksum,
    validatingManifest,
    preparingAttachments,
    importingDatabase,
    done,
};

// A new status needs a case in importStatusName(), or it is named "error".
enum class BoatImportStatus {
    success,
    wrongPassword,
    corrupted,
    incompatibleVersion,
    invalidFormat,
    error,
    databaseError,
};

using BoatExportProgress = std::function<void(BoatExportStage, double)>;
using BoatImportProgress = std::function<void(BoatImportStage, double)>;

// The fraction shown before each stage's work.
double exportStageFraction(BoatExportStage stage);
double importStageFraction(BoatImportStage stage);
QString importStatusName(BoatImportStatus status);

// A refusal of the export itself (password rules, a missing boat).
class BoatExportException : public AppError {
public:
    using AppError::AppError;
    QString text() const override { return QStringLiteral("BoatExportException: ") + message(); }
};

// A file the import cannot take; the status chooses what the screen says.
class BoatImportException : public AppError {
public:
    BoatImportException(BoatImportStatus status, QString message) : AppError(std::move(message)), m_status(status) { }
    BoatImportStatus status() const { return m_status; }
    // Puts the status before the message: wrongPassword with the message "m" gives
    // "BoatImportException(BoatImportStatus.wrongPassword): m".
    QString text() const override
    {
        return QStringLiteral("BoatImportException(BoatImportStatus.") + importStatusName(m_status)
            + QStringLiteral("): ") + message();
    }

private:
    BoatImportStatus m_status;
};

// Starts as an error with no boat, so a result counts as a success only once the status is set to
// it.
struct BoatImportResult {
    BoatImportStatus status = BoatImportStatus::error;
    std::optional<qint64> boatId;
    std::optional<QString> boatName;
    std::optional<QString> message;
    std::vector<std::pair<QString, qint64>> importedCounts; // in step order
    int attachmentsImported = 0;

    // Adds up the rows of all tables: counts of 3 and 4 give 7, and an empty list gives 0.
    // attachmentsImported is not part of the sum.
    qint64 totalImported() const
    {
        qint64 total = 0;
        for (const auto& entry : importedCounts)
            total += entry.second;
        return total;
    }
};

struct BoatImportPreview {
    QString boatName;
    std::optional<QString> vesselType;
    int documentCount = 0;
    int medicalItemCount = 0;
    int serviceRecordCount = 0;
    int serviceHistoryCount = 0;
    int attachmentCount = 0;
};

} // namespace pelorin
