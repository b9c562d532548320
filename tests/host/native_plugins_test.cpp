#include "host/native_plugins.h"
#include "platform/engine/channel_names.h"
#include "platform/engine/local_notifications_channel.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

class RecordingRegistry final : public engine::ChannelRegistry {
public:
    void setHandler(const QString& channel, engine::ChannelHandler) override { order.append(channel); }
    bool hasHandler(const QString& channel) const override { return order.contains(channel); }
    void invoke(const QString&, const QString&, const QVariant&, engine::ChannelReply) override {}
    QStringList order;
};

} // namespace

TEST(NativePlugins, ThePluginsRegisterInTheirFixedOrder)
{
    RecordingRegistry registry;
    registerNativePlugins(registry);
    EXPECT_EQ(registry.order, (QStringList{channels::kDocumentDatabase, channels::kFilePicker, channels::kAppCheck,
                                           channels::kAuthentication, channels::kCloudCore, channels::kGeolocation,
                                           channels::kPdf, channels::kPrinting, channels::kShare, channels::kUrlLauncher,
                                           channels::kLocalNotifications}));
}
