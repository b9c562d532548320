#pragma once

#include "app/core/json_value.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace pelorin {

// A boat's muster list as this device keeps it for the signed-in user (or "local" when nobody
// is signed in): duty texts and assignees per emergency kind, and the last roster downloaded.
struct MusterPlan {
    QHash<QString, QString> duties; // kind key -> duty text as typed
    QHash<QString, QStringList> assignees; // kind key -> member ids in assignment order
    std::vector<JsonValue> crew; // the roster members kept at the last download
    std::optional<QString> savedAt; // last duty save, as stored
    std::optional<QString> crewUpdated; // last roster download, as stored
    std::optional<QString> vesselType; // the boat's type at that download; none when empty
};

// The muster list in the preferences store (PreferenceKeys::muster*): per user and boat, the
// user worked out anew at every read and write.
class MusterPlanStore {
public:
    // A roster copy that is not valid JSON reads as no roster; an assignee array that is not
    // valid as no assignees; without the array, the older single-assignee key.
    static MusterPlan load(qint64 boatId);
    // Stores the text as typed and the moment of the save; answers that moment.
    static QString saveDuty(qint64 boatId, const QString& kind, const QString& text);
    // Stores the ids without repeats (the first stays); answers what was stored.
    static QStringList saveAssignees(qint64 boatId, const QString& kind, const QStringList& ids);
    // Stores the roster copy, the moment of the download and the vessel type (empty for none);
    // answers that moment.
    static QString saveRoster(qint64 boatId, const std::vector<JsonValue>& crew, const QString& vesselType);

    // Local date and time with milliseconds and no zone, as the plan's moments are kept.
    static QString now();
};

// The members of a roster answer worth keeping: objects, not marked inactive, not the owner.
std::vector<JsonValue> musterRosterMembers(const JsonValue& members);

// First and last name (each only when not blank), else the e-mail, else "Crew member".
QString musterMemberName(const JsonValue& member);

// The member's id as text; empty when it has none.
QString musterMemberId(const JsonValue& member);

} // namespace pelorin
