/*
 * Keeps one lazily created service with its pending payload and readiness flag. Payload changes
 * pass through setPendingNavigation, which emits the signal only when the value differs, so
 * markNavigationReady and resetForSignOut announce through it too.
 */
#include "app/safety/sos_push_service.h"

#include "app/safety/sos_device_service.h"

#include <memory>

namespace pelorin {

namespace {
std::unique_ptr<SosPushService>& sosPushServiceSlot()
{
    static std::unique_ptr<SosPushService> slot;
    return slot;
}
} // namespace

SosPushService& SosPushService::instance()
{
    auto& slot = sosPushServiceSlot();
    if (!slot)
        slot.reset(new SosPushService);
    return *slot;
}

void SosPushService::resetForTesting()
{
    sosPushServiceSlot().reset();
}

void SosPushService::setPendingNavigation(std::optional<QString> payload)
{
    if (payload == m_pendingNavigation)
        return;
    m_pendingNavigation = std::move(payload);
    emit pendingNavigationChanged();
}

QCoro::Task<> SosPushService::initialize()
{
    if (!m_initialized) {
        SosDeviceService::instance();
        m_initialized = true;
    }
    co_return;
}

void SosPushService::markNavigationReady()
{
    m_navigationReady = true;
    if (const auto payload = m_pendingNavigation) {
        // Setting the same payload again would return early without a signal, so it is cleared
        // first; the local copy outlives the clearing.
        setPendingNavigation(std::nullopt);
        setPendingNavigation(payload);
    }
}

void SosPushService::resetForSignOut()
{
    m_navigationReady = false;
    setPendingNavigation(std::nullopt);
}

} // namespace pelorin
