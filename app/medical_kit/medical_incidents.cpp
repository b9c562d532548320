/*
 * Reads the first-aid guides from a JSON asset into a memo, and searches them or matches them with
 * catalogue rows. medicalIncidents fills the memo only after each guide has been converted and
 * checked, so an exception leaves it empty. The list it returns is the memo itself, so a reset
 * ends the life of references taken from it. The memo has no lock, so callers must keep to one
 * thread.
 */
#include "app/medical_kit/medical_incidents.h"

#include "app/core/asset_bundle.h"
#include "app/core/errors.h"
#include "app/medical_kit/medical_search.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace pelorin {

namespace {

std::optional<std::vector<MedicalIncident>>& medicalIncidentsMemo()
{
    static std::optional<std::vector<MedicalIncident>> memo;
    return memo;
}

// A value that is not an array gives an empty list. An element that is not a string becomes an
// empty text and still counts in the size check below.
QStringList medicalIncidentTexts(const QJsonValue& value)
{
    QStringList texts;
    for (const QJsonValue& text : value.toArray())
        texts << text.toString();
    return texts;
}

MedicalIncident medicalIncidentFrom(const QJsonObject& object)
{
    // The braces fill the struct by position, so they must follow its declaration order; two
    // swapped texts would still compile.
    MedicalIncident incident{object.value(QLatin1String("titleEl")).toString(),
                             object.value(QLatin1String("titleEn")).toString(),
                             object.value(QLatin1String("keywords")).toString(),
                             medicalIncidentTexts(object.value(QLatin1String("actionsEl"))),
                             medicalIncidentTexts(object.value(QLatin1String("actionsEn"))),
                             object.value(QLatin1String("emergencyEl")).toString(),
                             object.value(QLatin1String("emergencyEn")).toString(),
                             medicalIncidentTexts(object.value(QLatin1String("relatedCodes"))),
                             object.value(QLatin1String("source")).toString(),
                             std::nullopt};
    if (object.contains(QLatin1String("extraSource")))
        incident.extraSource = object.value(QLatin1String("extraSource")).toString();
    // Both titles and at least one action are required, in equal numbers per language: four Greek
    // actions with three English ones are refused. Other fields may be empty.
    if (incident.titleEn.isEmpty() || incident.titleEl.isEmpty() || incident.actionsEl.isEmpty()
        || incident.actionsEl.size() != incident.actionsEn.size())
        throw FormatError(QStringLiteral("A first-aid guide is incomplete: ") + incident.titleEn);
    return incident;
}

} // namespace

bool MedicalIncident::matches(const QString& query) const
{
    // An empty text splits into one empty word, not into none, and the check in the loop turns
    // that into no match.
    const QStringList words = normalizeMedicalSearch(query).split(QLatin1Char(' '));
    const QString text = normalizeMedicalSearch(titleEl + QLatin1Char(' ') + titleEn + QLatin1Char(' ') + keywords);
    // A word may match inside a longer one, and the words may come in any order or from different
    // fields.
    for (const QString& word : words) {
        if (word.isEmpty() || !text.contains(word))
            return false;
    }
    return true;
}

const std::vector<MedicalIncident>& medicalIncidents()
{
    std::optional<std::vector<MedicalIncident>>& memo = medicalIncidentsMemo();
    if (memo)
        return *memo;
    const QByteArray text = AssetBundle::instance().load(QStringLiteral("medical/first_aid_incidents.json"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // Text that fails to parse gives a null document, so this one test covers broken JSON and
    // valid JSON of another shape.
    if (!document.isArray())
        throw FormatError(QStringLiteral("The first-aid guides could not be read: ") + error.errorString());
    std::vector<MedicalIncident> incidents;
    for (const QJsonValue& entry : document.array())
        incidents.push_back(medicalIncidentFrom(entry.toObject()));
    memo = std::move(incidents);
    return *memo;
}

void resetMedicalIncidentsForTesting()
{
    medicalIncidentsMemo().reset();
}

Rows medicalIncidentRelatedRows(const MedicalIncident& incident, const Rows& catalogRows)
{
    Rows related;
    for (const Row& row : catalogRows) {
        if (incident.relatedCodes.contains(row.value(QStringLiteral("code")).toText()))
            related.push_back(row);
    }
    return related;
}

} // namespace pelorin
