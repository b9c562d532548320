/*
 * Routes a call by channel name to its handler and lets one answer at most reach the caller. The
 * caller's reply moves into a shared state, and the handler gets a function that holds a reference
 * to it. The handler can therefore copy that function, or keep it and answer long after invoke has
 * returned. Failures found here go through the same state.
 */
#include "platform/engine/method_channel_registry.h"

#include <QDebug>
#include <exception>
#include <memory>

namespace pelorin::engine {

namespace {

// Shared by every copy of one call's reply so that only the first answer gets through.
struct ReplyOnce {
    ChannelReply reply;
    QString channel;
    QString method;
    bool answered = false;

    void deliver(ChannelResult result)
    {
        if (answered) {
            qDebug().noquote() << QStringLiteral("Channel %1: second reply to %2 dropped").arg(channel, method);
            return;
        }
        // Marked before the reply runs, so a second answer given from inside it is dropped too.
        // Taking the reply out also frees what it captured after the call, even if the handler
        // keeps its function.
        answered = true;
        if (reply)
            std::exchange(reply, {})(std::move(result));
    }
};

} // namespace

void MethodChannelRegistry::setHandler(const QString& channel, ChannelHandler handler)
{
    if (handler)
        m_handlers.insert(channel, std::move(handler));
    else
        m_handlers.remove(channel);
}

bool MethodChannelRegistry::hasHandler(const QString& channel) const
{
    return m_handlers.contains(channel);
}

QStringList MethodChannelRegistry::channelNames() const
{
    return m_handlers.keys();
}

void MethodChannelRegistry::invoke(const QString& channel, const QString& method, const QVariant& arguments,
                                   ChannelReply reply)
{
    auto once = std::make_shared<ReplyOnce>(ReplyOnce{std::move(reply), channel, method});
    const auto found = m_handlers.constFind(channel);
    if (found == m_handlers.constEnd()) {
        once->deliver(
            ChannelFailure{QStringLiteral("missing-plugin"),
                           QStringLiteral("No implementation found for method %1 on channel %2").arg(method, channel)});
        return;
    }
    // A copy, so a handler that replaces its own channel's handler stays alive while it runs.
    const ChannelHandler handler = found.value();
    try {
        handler(method, arguments, [once](ChannelResult result) { once->deliver(std::move(result)); });
    } catch (const std::exception& error) {
        qDebug().noquote()
            << QStringLiteral("Channel %1: %2 failed: %3").arg(channel, method, QString::fromUtf8(error.what()));
        // A handler may answer and then throw; the answer already given stands, and the exception
        // is only logged.
        if (!once->answered)
            once->deliver(ChannelFailure{QStringLiteral("error"),
                                         QStringLiteral("The platform could not complete %1.").arg(method)});
    }
}

} // namespace pelorin::engine
