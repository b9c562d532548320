#pragma once

#include "app/core/crew_permission.h"

#include <QString>
#include <QVariantMap>
#include <vector>

namespace pelorin {

// One destination an area offers to the dashboard's side menu: the tile's texts, the route it
// opens and the right it needs. Areas add their rows when they register their screens, so the
// dashboard lists them without knowing the screens.
struct SectionEntry {
    QString group; // the side-menu group the tile belongs to
    QString id; // unique among the rows; names the tile's control
    QString route; // the navigator route opened with boatId, boatName, language and arguments
    QVariantMap arguments; // fixed arguments of this destination
    QString greek;
    QString english;
    std::vector<CrewPermission> permissions; // any one of them opens it; empty when everybody may
    bool personalOnly = false; // hidden inside a shared boat
    // The tile's place in its group as the menu lists it (1 first); rows without one (0)
    // follow the numbered ones in the order added. Areas register in any order.
    int position = 0;
};

// The rows every area contributed, in the order they were added.
class SectionTable {
public:
    static SectionTable& instance();
    static void resetForTesting();

    // Replaces the row with the same id, else appends.
    void add(SectionEntry entry);
    const std::vector<SectionEntry>& entries() const { return m_entries; }
    // The group's rows by position, then in the order added.
    std::vector<SectionEntry> group(const QString& group) const;
    const SectionEntry* find(const QString& id) const;

private:
    std::vector<SectionEntry> m_entries;
};

} // namespace pelorin
