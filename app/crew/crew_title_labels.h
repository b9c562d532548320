#pragma once

#include <QString>
#include <vector>

namespace pelorin {

// One position on board: the id stored as a member's crew title, with its two titles.
struct CrewTitleLabel {
    QString id;
    QString greek;
    QString english;
};

// The thirty crew titles in their fixed order, which is also the order of every choice list;
// the last two are `medic` and `other` (a free title).
const std::vector<CrewTitleLabel>& crewTitleLabels();

// The entry of an id, nullptr when the table has none (ids compare exactly).
const CrewTitleLabel* findCrewTitleLabel(const QString& id);

} // namespace pelorin
