#pragma once

#include "app/core/field_problem.h"
#include "app/core/json_value.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace pelorin {

// One member of a crew workspace as the crew manifest function lists it.
struct CrewManifestMember {
    QString uid;
    QString name; // empty when the function gave none
    QString role;
    bool consent = false;
    bool ready = false;
    // Only a member who allowed the export and whose identity is complete may be chosen.
    bool eligible() const { return consent && ready; }
};

// A value of a function answer as text: a text as it stands, a number or a flag written out,
// null or missing as the empty text.
QString crewManifestText(const JsonValue& value);

// The roster's entries that are objects, sorted by name (a missing name counts as empty) by
// character code. Consent and readiness count only when exactly true.
std::vector<CrewManifestMember> crewManifestMembers(const JsonValue& members);

// What is shown under a member's name: the role for an eligible member (else "Crew"), why the
// others cannot be chosen.
QString crewManifestSubtitle(const CrewManifestMember& member, const QString& language);

// The crew chosen for one charter: the ids in the order they were added, restricted to the
// eligible members of the roster.
class CrewManifestSelection {
public:
    // Stored ids of members who are no longer eligible are dropped here.
    CrewManifestSelection(const std::vector<CrewManifestMember>& members, const QStringList& stored);

    const QStringList& ids() const { return m_ids; }
    const QStringList& eligible() const { return m_eligible; }
    bool contains(const QString& uid) const { return m_ids.contains(uid); }
    bool allEligibleSelected() const;
    // Ignored for a member who is not eligible.
    void set(const QString& uid, bool selected);
    // Selects every eligible member, or, when all are selected, none.
    void toggleAll();

private:
    QStringList m_eligible;
    QStringList m_ids;
};

// The embarkation details of a manifest: a real date as "YYYY-MM-DD", a time "HH:MM" from
// 00:00 to 23:59 and a port that is not blank. Checked on the trimmed texts.
bool crewManifestEmbarkationValid(const QString& date, const QString& time, const QString& port);
// The same rules field by field: a problem at "date", "time" or "port" for each that fails.
FieldProblems crewManifestEmbarkationProblems(const QString& date, const QString& time, const QString& port,
                                              const QString& language);

} // namespace pelorin
