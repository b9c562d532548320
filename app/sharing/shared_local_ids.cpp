/*
 * Hands out and looks up local row ids for shared record ids, with separate numbering in each
 * table.
 */
#include "app/sharing/shared_local_ids.h"

#include <algorithm>

namespace pelorin {

qint64 SharedLocalIds::find(const QString& table, const QString& sharedId) const
{
    const auto known = m_tables.constFind(table);
    // 0 can stand for "none" because assign() starts at 1 or higher.
    return known == m_tables.constEnd() ? 0 : known->ids.value(sharedId, 0);
}

qint64 SharedLocalIds::assign(const QString& table, const QString& sharedId, qint64 highestRowId)
{
    Table& known = m_tables[table];
    const auto found = known.ids.constFind(sharedId);
    if (found != known.ids.constEnd())
        return *found;
    // With a highest known id of 7 and a highestRowId of 9 the record gets 10; the next new one
    // gets 11 even if highestRowId is still 9.
    const qint64 id = std::max(known.highest, highestRowId) + 1;
    known.ids.insert(sharedId, id);
    known.taken.insert(id);
    known.highest = id;
    return id;
}

void SharedLocalIds::enter(const QString& table, const QString& sharedId, qint64 localId)
{
    Table& known = m_tables[table];
    known.ids.insert(sharedId, localId);
    known.taken.insert(localId);
    // A lower localId leaves the mark where it is, so assign() cannot give out an id twice.
    known.highest = std::max(known.highest, localId);
}

bool SharedLocalIds::isMapped(const QString& table, qint64 localId) const
{
    const auto known = m_tables.constFind(table);
    return known != m_tables.constEnd() && known->taken.contains(localId);
}

} // namespace pelorin
