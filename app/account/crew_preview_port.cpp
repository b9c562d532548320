/*
 * Passes a member's boat listing request to a connected callback through one shared object.
 */
#include "app/account/crew_preview_port.h"

#include "app/core/errors.h"

namespace pelorin {

CrewPreviewPort& CrewPreviewPort::instance()
{
    static CrewPreviewPort port;
    return port;
}

QCoro::Task<JsonValue> CrewPreviewPort::listBoats(QString memberId) const
{
    // Inside a coroutine this error reaches the caller when the task is awaited.
    if (!m_listBoats)
        throw StateError(QStringLiteral("No crew client is connected."));
    QCoro::Task<JsonValue> listing = m_listBoats(std::move(memberId));
    co_return co_await std::move(listing);
}

} // namespace pelorin
