#pragma once

#include "platform/engine/engine_api.h"

#include <QHash>

namespace pelorin::engine {

// The engine's channel table: one handler per channel name, called on the UI thread.
// Every call gets exactly one answer: an unknown channel answers "missing-plugin", a handler
// that throws answers "error", and a second reply from a handler is dropped.
class MethodChannelRegistry final : public ChannelRegistry {
public:
    void setHandler(const QString& channel, ChannelHandler handler) override;
    bool hasHandler(const QString& channel) const override;
    void invoke(const QString& channel, const QString& method, const QVariant& arguments, ChannelReply reply) override;

    QStringList channelNames() const;

private:
    QHash<QString, ChannelHandler> m_handlers;
};

} // namespace pelorin::engine
