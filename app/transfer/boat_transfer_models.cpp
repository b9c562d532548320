/*
 * Maps export and import stages to progress fractions, and import statuses to their names. The
 * fractions rise in the order the enums declare their stages, so progress reported in that order
 * does not run backwards. The switches have no default, which lets a compiler warn when a new
 * enumerator has no case; the return after each switch answers values outside the enum.
 */
#include "app/transfer/boat_transfer_models.h"

namespace pelorin {

// A stage's share of the bar is the gap to the next fraction: readingAttachments starts at 0.7 and
// buildingPayload at 0.8, so reading fills a tenth.
double exportStageFraction(BoatExportStage stage)
{
    switch (stage) {
    case BoatExportStage::init:
        return 0.0;
    case BoatExportStage::queryingBoat:
        return 0.05;
    case BoatExportStage::queryingDocuments:
        return 0.1;
    case BoatExportStage::queryingMedical:
        return 0.2;
    case BoatExportStage::queryingService:
        return 0.35;
    case BoatExportStage::queryingMaintenance:
        return 0.5;
    case BoatExportStage::queryingEquipment:
        return 0.6;
    case BoatExportStage::readingAttachments:
        return 0.7;
    case BoatExportStage::buildingPayload:
        return 0.8;
    case BoatExportStage::encrypting:
        return 0.9;
    case BoatExportStage::done:
        return 1.0;
    }
    return 0.0;
}

// The database step has the widest share, from 0.4 to 1.0.
double importStageFraction(BoatImportStage stage)
{
    switch (stage) {
    case BoatImportStage::init:
        return 0.0;
    case BoatImportStage::decrypting:
        return 0.05;
    case BoatImportStage::verifyingChecksum:
        return 0.1;
    case BoatImportStage::validatingManifest:
        return 0.15;
    case BoatImportStage::preparingAttachments:
        return 0.3;
    case BoatImportStage::importingDatabase:
        return 0.4;
    case BoatImportStage::done:
        return 1.0;
    }
    return 0.0;
}

// The names match the enumerators' spelling and become part of BoatImportException::text(), so
// renaming one changes that text.
QString importStatusName(BoatImportStatus status)
{
    switch (status) {
    case BoatImportStatus::success:
        return QStringLiteral("success");
    case BoatImportStatus::wrongPassword:
        return QStringLiteral("wrongPassword");
    case BoatImportStatus::corrupted:
        return QStringLiteral("corrupted");
    case BoatImportStatus::incompatibleVersion:
        return QStringLiteral("incompatibleVersion");
    case BoatImportStatus::invalidFormat:
        return QStringLiteral("invalidFormat");
    case BoatImportStatus::error:
        return QStringLiteral("error");
    case BoatImportStatus::databaseError:
        return QStringLiteral("databaseError");
    }
    return QStringLiteral("error");
}

} // namespace pelorin
