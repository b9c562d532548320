#pragma once

#include "app/core/row.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace pelorin {

// One first-aid guide of the medical kit, as the asset medical/first_aid_incidents.json
// holds it; the Greek and English actions have the same count.
struct MedicalIncident {
    QString titleEl;
    QString titleEn;
    QString keywords;
    QStringList actionsEl;
    QStringList actionsEn;
    QString emergencyEl;
    QString emergencyEn;
    QStringList relatedCodes;
    QString source;
    std::optional<QString> extraSource;

    // Every folded word of the query is in the titles or keywords; the actions and emergency
    // texts are not searched, and a query that folds to nothing matches no guide.
    bool matches(const QString& query) const;
};

// The fifteen guides in their order, read from the assets once. Throws AppError when the
// asset is missing or not a list of guides (nothing is kept then, so a later call reads again).
const std::vector<MedicalIncident>& medicalIncidents();
// Forgets the guides read.
void resetMedicalIncidentsForTesting();

// The catalogue rows a guide relates to, in the catalogue's order; codes without a row are
// left out.
Rows medicalIncidentRelatedRows(const MedicalIncident& incident, const Rows& catalogRows);

} // namespace pelorin
