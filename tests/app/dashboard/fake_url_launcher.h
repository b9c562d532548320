#pragma once

#include "platform/engine/channel_names.h"
#include "platform/engine/engine_api.h"

#include <QStringList>
#include <QVariantMap>

namespace pelorin::test {

// The URL launcher plugin: records every address it is handed and answers as told.
struct FakeUrlLauncher {
    QStringList launched;
    bool opens = true;

    void install(engine::ChannelRegistry& registry)
    {
        registry.setHandler(channels::kUrlLauncher,
                            [this](const QString&, const QVariant& arguments, engine::ChannelReply reply) {
            launched << arguments.toMap().value(QStringLiteral("url")).toString();
            reply(QVariant(opens));
        });
    }
};

} // namespace pelorin::test
