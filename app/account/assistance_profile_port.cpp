/*
 * Forwards the profile calls to the functions given to connect(), each through client(), which
 * checks them first.
 */
#include "app/account/assistance_profile_port.h"

#include "app/core/errors.h"

namespace pelorin {

AssistanceProfilePort& AssistanceProfilePort::instance()
{
    static AssistanceProfilePort port;
    return port;
}

const AssistanceProfilePort::Client& AssistanceProfilePort::client() const
{
    // All three functions are required together: a client lacking one counts as unconnected for
    // the other two as well.
    if (!m_client.getMyProfile || !m_client.saveMyProfile || !m_client.saveMyContact)
        throw StateError(QStringLiteral("No assistance profile client is connected."));
    return m_client;
}

QCoro::Task<JsonValue> AssistanceProfilePort::getMyProfile() const
{
    // client() is called inside the coroutine, so its StateError reaches the caller when the task
    // is awaited, just like a failure of the client itself.
    QCoro::Task<JsonValue> reading = client().getMyProfile();
    co_return co_await std::move(reading);
}

QCoro::Task<JsonValue> AssistanceProfilePort::saveMyProfile(QString displayName) const
{
    QCoro::Task<JsonValue> saving = client().saveMyProfile(std::move(displayName));
    co_return co_await std::move(saving);
}

QCoro::Task<JsonValue> AssistanceProfilePort::saveMyContact(QString phone, bool showPhoneOnPosts) const
{
    QCoro::Task<JsonValue> saving = client().saveMyContact(std::move(phone), showPhoneOnPosts);
    co_return co_await std::move(saving);
}

} // namespace pelorin
