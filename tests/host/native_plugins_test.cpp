/*
 * Checks the order in which the native plugins register and that the heavy ones load their
 * libraries only when first called. RecordingRegistry notes just the order of registration, while
 * the loading test uses the real MethodChannelRegistry and sends calls through it. Whether a
 * library is loaded is read from this process's own memory map, so that test depends on nothing
 * having loaded those libraries earlier in the same process.
 */
#include "host/native_plugins.h"
#include "platform/engine/channel_names.h"
#include "platform/engine/local_notifications_channel.h"
#include "platform/engine/method_channel_registry.h"
#include "tests/support/qt_printers.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// Drops the handlers and never answers a call, so it serves only to compare registrations. A
// channel registered twice would appear twice in the list.
class RecordingRegistry final : public engine::ChannelRegistry {
public:
    void setHandler(const QString& channel, engine::ChannelHandler) override { order.append(channel); }
    bool hasHandler(const QString& channel) const override { return order.contains(channel); }
    void invoke(const QString&, const QString&, const QVariant&, engine::ChannelReply) override { }
    QStringList order;
};

// Whether a shared library of that name is mapped into this process.
bool nativePluginsLibraryLoaded(const QByteArray& name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/" + name);
}

// The failure a call answers, or an empty one for a value.
engine::ChannelFailure nativePluginsFailure(engine::ChannelRegistry& registry, const QString& channel,
                                            const QString& method)
{
    // The reply writes into these locals by reference, so it has to come before invoke() returns;
    // the check of answered below holds calls to that.
    engine::ChannelFailure failure;
    bool answered = false;
    registry.invoke(channel, method, QVariantMap(), [&](engine::ChannelResult result) {
        answered = true;
        if (const auto* failed = std::get_if<engine::ChannelFailure>(&result))
            failure = *failed;
    });
    EXPECT_TRUE(answered);
    return failure;
}

} // namespace

TEST(NativePlugins, ThePluginsRegisterInTheirFixedOrder)
{
    RecordingRegistry registry;
    registerNativePlugins(registry, QStringLiteral(PELORIN_DEFERRED_PLUGINS));
    EXPECT_EQ(
        registry.order,
        (QStringList{channels::kDocumentDatabase, channels::kFilePicker, channels::kAppCheck, channels::kAuthentication,
                     channels::kCloudCore, channels::kGeolocation, channels::kPdf, channels::kPrinting,
                     channels::kAlertSound, channels::kShare, channels::kUrlLauncher, channels::kLocalNotifications}));
}

TEST(NativePlugins, ThePositioningPdfPrintingAndSoundPluginsLoadAtTheirFirstCall)
{
    const QByteArrayList deferred{"libQt6PrintSupport.so", "libQt6PdfWidgets.so", "libQt6Positioning.so",
                                  "libQt6Multimedia.so"};
    // Fatal, because with a library already loaded the checks after it would prove nothing.
    for (const QByteArray& library : deferred)
        ASSERT_FALSE(nativePluginsLibraryLoaded(library)) << library.toStdString();

    engine::MethodChannelRegistry registry;
    registerNativePlugins(registry, QStringLiteral(PELORIN_DEFERRED_PLUGINS));
    // Registering alone must not load the libraries; only a call may.
    for (const QByteArray& library : deferred)
        EXPECT_FALSE(nativePluginsLibraryLoaded(library)) << library.toStdString();

    // The first call reaches the real plugin, which answers it; every library is in then.
    const engine::ChannelFailure printing = nativePluginsFailure(registry, channels::kPrinting, "scan");
    // "scan" is refused in the printing plugin's own words, which shows that the call got through
    // to it.
    EXPECT_EQ(printing.code, "unimplemented");
    EXPECT_EQ(printing.message, "Printing: scan is not implemented on this platform.");
    // One printing call brings in all four libraries, including those for positioning and sound,
    // as the deferred plugins share one module.
    for (const QByteArray& library : deferred)
        EXPECT_TRUE(nativePluginsLibraryLoaded(library)) << library.toStdString();
    EXPECT_EQ(nativePluginsFailure(registry, channels::kPdf, "scan").message,
              "PDF: scan is not implemented on this platform.");

    // A module that cannot be loaded fails each call instead of leaving it unanswered.
    engine::MethodChannelRegistry broken;
    // A registry of its own, whose module path does not exist; the module loaded above must not
    // answer for it.
    registerNativePlugins(broken, QStringLiteral("/nonexistent/libpelorin_deferred_plugins.so"));
    for (const QString channel : {channels::kGeolocation, channels::kPdf, channels::kPrinting, channels::kAlertSound}) {
        const engine::ChannelFailure failure = nativePluginsFailure(broken, channel, "scan");
        EXPECT_EQ(failure.code, "missing-plugin");
        // Only the start is compared; the reason after the colon is left open.
        EXPECT_TRUE(failure.message.startsWith(QStringLiteral("The plugin of %1 cannot be loaded: ").arg(channel)))
            << failure.message.toStdString();
    }
}
