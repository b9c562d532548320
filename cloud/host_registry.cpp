/*
 * Keeps one handler per host name under a lower-cased key, so a lookup finds what was mounted
 * whatever case either side used.
 */
#include "cloud/host_registry.h"

#include "app/core/errors.h"

#include <QString>

namespace pelorin::cloud {

void HostRegistry::mount(const std::string& host, HostHandler handler)
{
    const QString name = QString::fromStdString(host).toLower();
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        throw ArgumentError(QStringLiteral("Invalid host name: ") + name);
    if (!handler)
        throw ArgumentError(QStringLiteral("Host without a handler: ") + name);
    std::lock_guard lock(m_mutex);
    if (!m_hosts.emplace(name.toStdString(), std::move(handler)).second)
        throw ArgumentError(QStringLiteral("Host already mounted: ") + name);
}

std::optional<HostHandler> HostRegistry::find(const std::string& host) const
{
    const std::string name = QString::fromStdString(host).toLower().toStdString();
    std::lock_guard lock(m_mutex);
    const auto it = m_hosts.find(name);
    if (it == m_hosts.end())
        return std::nullopt;
    // The optional holds a copy, so the caller can run the handler after the lock is released,
    // without holding up other lookups or mounts.
    return it->second;
}

} // namespace pelorin::cloud
