/*
 * Turns record notices into page reloads. A notice covered by at least one scope starts a
 * zero-delay timer, and m_pending swallows further notices until it fires, so a burst of writes
 * costs one reload.
 */
#include "app/store/records_watch.h"

#include "app/core/timer_source.h"

#include <algorithm>
#include <chrono>

namespace pelorin {

bool RecordsScope::covers(const RecordsChanged& change) const
{
    // A side that names no gateway matches any; the boat check below works the same way.
    if (database && change.database && change.database != database)
        return false;
    if (boatId && change.boatId && *change.boatId != *boatId)
        return false;
    if (tables.isEmpty())
        return true;
    for (const QString& table : change.tables)
        if (tables.contains(table))
            return true;
    return false;
}

RecordsWatch::RecordsWatch(RecordsScope scope, std::function<void()> reload, QObject* page)
    : QObject(page), m_scopes{std::move(scope)}, m_reload(std::move(reload))
{
    connect(&RecordsNotifier::instance(), &RecordsNotifier::recordsChanged, this, &RecordsWatch::onChanged);
}

RecordsWatch::~RecordsWatch() = default;

void RecordsWatch::onChanged(const RecordsChanged& change)
{
    if (m_pending || std::none_of(m_scopes.begin(), m_scopes.end(), [&change](const RecordsScope& scope) {
            return scope.covers(change);
        }))
        return;
    m_pending = true;
    // The handle of a fired timer is only replaced at the next notice, never inside its callback.
    m_timer = TimerSource::instance().singleShot(std::chrono::milliseconds(0), [this] {
        // Cleared before the reload, so a notice that arrives during it schedules another one
        // instead of being lost.
        m_pending = false;
        m_reload();
    });
}

} // namespace pelorin
