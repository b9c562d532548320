/*
 * Keeps shortcuts in one process-wide list that add() sorts again after each change, so readers
 * get menu order whatever the order of registration.
 */
#include "app/ui/quick_add_table.h"

#include "app/core/errors.h"

#include <algorithm>
#include <limits>

namespace pelorin {

namespace {

QuickAddTable& quickAddTableSlot()
{
    static QuickAddTable table;
    return table;
}

} // namespace

QuickAddTable& QuickAddTable::instance()
{
    return quickAddTableSlot();
}

void QuickAddTable::resetForTesting()
{
    quickAddTableSlot() = QuickAddTable();
}

void QuickAddTable::add(QuickAddEntry entry)
{
    if (entry.id.isEmpty() || entry.route.isEmpty())
        throw ArgumentError(QStringLiteral("A quick-add shortcut needs an id and a route"));
    const auto same = std::find_if(m_entries.begin(), m_entries.end(),
                                   [&](const QuickAddEntry& e) { return e.id == entry.id; });
    if (same != m_entries.end())
        *same = std::move(entry);
    else
        m_entries.push_back(std::move(entry));
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const QuickAddEntry& a, const QuickAddEntry& b) {
        // Unnumbered entries rank as the largest int, and the stable sort keeps them in their
        // existing order: positions 0, 2, 1 end up as 1, 2, 0.
        const auto rank = [](int position) { return position > 0 ? position : std::numeric_limits<int>::max(); };
        return rank(a.position) < rank(b.position);
    });
}

// The pointer goes into the vector, so a later add() or resetForTesting() may invalidate it; an
// unknown id gives null.
const QuickAddEntry* QuickAddTable::find(const QString& id) const
{
    for (const QuickAddEntry& entry : m_entries) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

} // namespace pelorin
