/*
 * Plays the bundled alert tone by passing its file path to a platform channel. playMarivoAlarmTone
 * goes through playJobNotificationTone, which awaits whatever player instance() gives, so a test
 * player replaces the sound for both.
 */
#include "app/core/alert_tones.h"

#include "app/core/asset_bundle.h"
#include "app/core/platform_channels.h"
#include "platform/engine/channel_names.h"

#include <QVariantMap>

namespace pelorin {

namespace {

class PluginAlertTonePlayer final : public AlertTonePlayer {
public:
    QCoro::Task<> play() override
    {
        QVariantMap arguments;
        arguments.insert(QStringLiteral("path"),
                         AssetBundle::instance().filePath(QString::fromLatin1(kAlertToneAsset)));
        auto playing = PlatformChannels::instance().invoke(channels::kAlertSound, channels::alert_sound::kPlay,
                                                           arguments);
        co_await std::move(playing);
    }
};

// Not owned: whoever sets a player keeps it alive until it is replaced or reset to null, which
// brings the plugin back.
AlertTonePlayer* alertToneTestPlayer = nullptr;

} // namespace

AlertTonePlayer& AlertTonePlayer::instance()
{
    static PluginAlertTonePlayer plugin;
    return alertToneTestPlayer ? *alertToneTestPlayer : plugin;
}

void AlertTonePlayer::setInstanceForTesting(AlertTonePlayer* player)
{
    alertToneTestPlayer = player;
}

// The result is true whenever there is one; if playing throws, the exception reaches the awaiting
// caller instead of a false.
QCoro::Task<bool> playJobNotificationTone()
{
    auto playing = AlertTonePlayer::instance().play();
    co_await std::move(playing);
    co_return true;
}

QCoro::Task<> playMarivoAlarmTone()
{
    auto playing = playJobNotificationTone();
    co_await std::move(playing);
}

} // namespace pelorin
