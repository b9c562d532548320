/*
 * Keeps one page factory per equipment tab in a single process-wide table. Areas add their
 * entries, and the holder of the tabs looks them up by tab; adding a tab again replaces its
 * factory in place.
 */
#include "app/equipment_services/equipment_tab_table.h"

#include "app/core/errors.h"

#include <algorithm>

namespace pelorin {

namespace {

EquipmentTabTable& equipmentTabTableSlot()
{
    // Created on first use, so areas can register without depending on the order of static
    // initialisation.
    static EquipmentTabTable table;
    return table;
}

} // namespace

EquipmentTabTable& EquipmentTabTable::instance()
{
    return equipmentTabTableSlot();
}

void EquipmentTabTable::resetForTesting()
{
    equipmentTabTableSlot() = EquipmentTabTable();
}

void EquipmentTabTable::add(EquipmentTabEntry entry)
{
    // Refused here so that a found entry can be called without testing make.
    if (!entry.make)
        throw ArgumentError(QStringLiteral("An equipment tab needs a page"));
    const auto same = std::find_if(m_entries.begin(), m_entries.end(),
                                   [&](const EquipmentTabEntry& e) { return e.tab == entry.tab; });
    if (same != m_entries.end())
        *same = std::move(entry);
    else
        m_entries.push_back(std::move(entry));
}

// Null when no area contributed the tab. The pointer refers into the vector, so a later add or
// reset can invalidate it; use it at once and do not keep it.
const EquipmentTabEntry* EquipmentTabTable::find(EquipmentTab tab) const
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const EquipmentTabEntry& e) { return e.tab == tab; });
    return found == m_entries.end() ? nullptr : &*found;
}

} // namespace pelorin
