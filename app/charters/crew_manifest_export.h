#pragma once

#include "app/charters/crew_manifest_workbook.h"
#include "app/core/json_value.h"

#include <QString>
#include <chrono>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// The crew manifest of a charter: the one client of the crewManifest cloud function, the
// local boat's crew workspace, and the workbook made from assets/templates/crew_manifest.xlsx.
class CrewManifestExport {
public:
    static constexpr std::chrono::seconds kTimeout{60};

    // Sends {"op": op, ...arguments} and answers the function's result, which must be an
    // object (FormatError otherwise). The client's errors reach the caller unchanged.
    static QCoro::Task<JsonValue> call(QString op, JsonValue::Members arguments = {});
    // The id of the crew workspace linked to the local boat; StateError "Link this boat to
    // Crew Management first." when there is none.
    static QCoro::Task<QString> resolveBoatId(QString localBoatUuid);
    // Asks for the rows of the selection stored for the charter and shares the workbook.
    static QCoro::Task<> exportSelected(QString workspaceId, QString charterId, QString date, QString port,
                                        QString time);
    // Checks the rows and the embarkation details, writes the workbook and hands it to the share
    // sheet as "crew_manifest.xlsx".
    static QCoro::Task<> write(std::vector<CrewManifestRow> rows, QString date, QString time, QString port);
};

} // namespace pelorin
