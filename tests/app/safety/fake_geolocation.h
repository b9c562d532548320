#pragma once

#include "platform/engine/channel_names.h"
#include "platform/engine/engine_api.h"

#include <QString>
#include <QVariantMap>
#include <optional>

namespace pelorin::test {

// The geolocation plugin as a test sets it: service on or off, a permission and the answer to
// a permission request, and the fix it hands out, or the plugin's failure instead. Counts the
// permission requests.
struct FakeGeolocation {
    bool enabled = true;
    QString permission = QStringLiteral("whileInUse");
    QString permissionAnswer = QStringLiteral("whileInUse");
    double latitude = 37.9;
    double longitude = 23.6;
    double accuracy = 8;
    double timestampMs = 0;
    int permissionRequests = 0;
    int fixes = 0;
    int lastTimeoutMs = 0;
    std::optional<engine::ChannelFailure> fixFailure;

    void install(engine::ChannelRegistry& registry)
    {
        registry.setHandler(channels::kGeolocation,
                            [this](const QString& method, const QVariant& arguments, engine::ChannelReply reply) {
            namespace names = channels::geolocation;
            if (method == names::kIsLocationServiceEnabled)
                return reply(QVariant(enabled));
            if (method == names::kCheckPermission)
                return reply(QVariant(permission));
            if (method == names::kRequestPermission) {
                ++permissionRequests;
                permission = permissionAnswer;
                return reply(QVariant(permission));
            }
            ++fixes;
            lastTimeoutMs = arguments.toMap().value(QStringLiteral("timeoutMs")).toInt();
            if (fixFailure)
                return reply(*fixFailure);
            reply(QVariantMap{{QStringLiteral("latitude"), latitude},
                              {QStringLiteral("longitude"), longitude},
                              {QStringLiteral("accuracy"), accuracy},
                              {QStringLiteral("timestamp"), timestampMs}});
        });
    }
};

} // namespace pelorin::test
