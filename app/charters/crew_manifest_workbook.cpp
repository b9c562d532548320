/*
 * Checks the crew rows and the embarkation details, lays each member out as eight cells and has
 * fillManifestWorkbook() place them in the template. The checks all come before the template is
 * used, so refused input throws FormatError and no workbook is made.
 */
#include "app/charters/crew_manifest_workbook.h"

#include "app/charters/crew_manifest_rules.h"
#include "app/charters/manifest_workbook.h"
#include "app/core/errors.h"

namespace pelorin {

QByteArray crewManifestWorkbook(const QByteArray& templateWorkbook, const std::vector<CrewManifestRow>& rows,
                                const QString& date, const QString& time, const QString& port)
{
    // Both ends are refused: 1 to 50 rows pass, 0 and 51 do not.
    if (rows.empty() || rows.size() > std::size_t(kCrewManifestMaxRows))
        throw FormatError(QStringLiteral("Invalid crew list."));
    if (!crewManifestEmbarkationValid(date, time, port))
        throw FormatError(QStringLiteral("Invalid embarkation date, time or port."));
    ManifestSheet sheet;
    sheet.cellStyle = 1;
    sheet.noSheetDataMessage = QStringLiteral("Unexpected workbook template.");
    sheet.noHeaderMessage = QStringLiteral("Crew header not found.");
    for (const CrewManifestRow& row : rows) {
        // Blanks pass: only a value that is not there at all leaves a hole in the document.
        const QStringList cells{row.fullName, row.documentNumber, row.sex, row.nationality, row.birthDate, date,
                                time,         port.trimmed()};
        for (const QString& cell : cells) {
            // A null in the function's answer arrives here as an empty text; one such cell refuses
            // the whole workbook, not just its row.
            if (cell.isEmpty())
                throw FormatError(QStringLiteral("Missing crew details."));
        }
        sheet.rows.push_back(cells);
    }
    return fillManifestWorkbook(templateWorkbook, sheet);
}

} // namespace pelorin
