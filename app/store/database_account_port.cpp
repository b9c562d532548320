/*
 * Holds the process-wide port, which asks its connected source afresh on each call and keeps no
 * account itself; an unconnected port fails as signed out.
 */
#include "app/store/database_account_port.h"

#include "app/core/errors.h"

namespace pelorin {

DatabaseAccountPort& DatabaseAccountPort::instance()
{
    static DatabaseAccountPort port;
    return port;
}

DatabaseAccount DatabaseAccountPort::current() const
{
    if (!m_source)
        throw StateError(QStringLiteral("Sign in before accessing account data."),
                         QStringLiteral("Συνδέσου πριν ανοίξεις τα δεδομένα του λογαριασμού."));
    return m_source();
}

} // namespace pelorin
