#pragma once

#include "app/core/json_value.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace pelorin {

// The flag an advertisement must carry to show in a placement: "featured" -> "featured",
// "services" -> "inServices", any other text -> "inCommunity".
QString marineAdPlacementFlag(const QString& placement);
// The advertisements shown there: flagged for it and active, or for an administrator flagged
// for it whatever their state. The answer's order stays.
std::vector<JsonValue> visibleMarineAds(const std::vector<JsonValue>& ads, const QString& placement,
                                        bool administrator);
// Where the carousel goes after a step of +1 or -1 among count advertisements.
int steppedMarineAdIndex(int index, int step, int count);
// The priority field as a whole number, 0 when it is not one.
qint64 marineAdPriority(const QString& text);
// A picked date as the date fields hold it: YYYY-MM-DD.
QString marineAdDateText(const QDate& date);

// What the advertisement editor holds.
struct MarineAdForm {
    std::optional<QString> id; // only when an existing advertisement is edited
    QString title, description, category, region, phone, website, priority;
    QString startsAt, endsAt;
    QString imageUrl, driveFileId; // taken over unchanged, or from a newly stored banner
    bool inServices = false, inCommunity = false, featured = false, active = true;
};

// The form filled from an advertisement (missing values empty, "Active" on when missing), or a
// new one with priority "0".
MarineAdForm marineAdForm(const std::optional<JsonValue>& ad);
// The item a save sends: "id" first when editing, the texts as held, the priority read as a
// whole number, the four switches.
JsonValue marineAdItem(const MarineAdForm& form);

} // namespace pelorin
