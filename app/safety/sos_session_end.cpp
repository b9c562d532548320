/*
 * Supplies two steps for ending a session. The device step waits for the device service's sign-out
 * before it lets the end go on; the push step clears the navigation state without waiting for
 * anything. An exception from the sign-out leaves the first step before its GoOn.
 */
#include "app/safety/sos_session_end.h"

#include "app/safety/sos_device_service.h"
#include "app/safety/sos_push_service.h"

namespace pelorin {

SessionEnd::Step SosSessionEnd::deviceStep()
{
    return {QStringLiteral("SOS device"),
            [](const SessionEndRequest&) -> QCoro::Task<SessionEnd::Next> {
                QCoro::Task<> leaving = SosDeviceService::instance().signOut();
                co_await std::move(leaving);
                co_return SessionEnd::Next::GoOn;
            },
            QStringLiteral("SOS device cleanup during sign-out failed: ")};
}

SessionEnd::Step SosSessionEnd::pushStep()
{
    return {QStringLiteral("SOS push"), [](const SessionEndRequest&) -> QCoro::Task<SessionEnd::Next> {
                SosPushService::instance().resetForSignOut();
                co_return SessionEnd::Next::GoOn;
            }};
}

} // namespace pelorin
