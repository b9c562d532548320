/*
 * Keeps one process-wide list of menu rows, filled through add and read by group or id. Since add
 * overwrites a matching id in place and group sorts a copy, the stored order stays that of first
 * insertion.
 */
#include "app/ui/section_table.h"

#include "app/core/errors.h"

#include <algorithm>
#include <limits>

namespace pelorin {

namespace {

SectionTable& sectionTableSlot()
{
    static SectionTable table;
    return table;
}

} // namespace

SectionTable& SectionTable::instance()
{
    return sectionTableSlot();
}

// Empties the same static object, so references from instance() stay valid while pointers from
// find() do not.
void SectionTable::resetForTesting()
{
    sectionTableSlot() = SectionTable();
}

void SectionTable::add(SectionEntry entry)
{
    if (entry.id.isEmpty() || entry.route.isEmpty() || entry.group.isEmpty())
        throw ArgumentError(QStringLiteral("A section needs an id, a group and a route"));
    const auto same = std::find_if(m_entries.begin(), m_entries.end(),
                                   [&](const SectionEntry& e) { return e.id == entry.id; });
    if (same != m_entries.end())
        *same = std::move(entry);
    else
        m_entries.push_back(std::move(entry));
}

std::vector<SectionEntry> SectionTable::group(const QString& group) const
{
    std::vector<SectionEntry> rows;
    for (const SectionEntry& entry : m_entries) {
        if (entry.group == group)
            rows.push_back(entry);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const SectionEntry& a, const SectionEntry& b) {
        // Zero and negative positions rank as the largest int: 2, 0, 1 comes out as 1, 2, 0, and
        // ties keep their insertion order.
        const auto rank = [](int position) { return position > 0 ? position : std::numeric_limits<int>::max(); };
        return rank(a.position) < rank(b.position);
    });
    return rows;
}

const SectionEntry* SectionTable::find(const QString& id) const
{
    for (const SectionEntry& entry : m_entries) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

} // namespace pelorin
