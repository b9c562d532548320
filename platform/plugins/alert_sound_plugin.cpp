#include "platform/engine/channel_names.h"
#include "platform/plugins/plugin_support.h"
#include "platform/plugins/plugins.h"

#include <QCoreApplication>
#include <QSoundEffect>
#include <QUrl>

namespace pelorin::plugins {

namespace {

// Each sound plays on an effect of its own that goes once it has finished or failed, so two
// alerts close together both sound.
void playAlertSound(const QString& path)
{
    auto* effect = new QSoundEffect(QCoreApplication::instance());
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
        if (effect->status() == QSoundEffect::Ready)
            effect->play();
        else if (effect->status() == QSoundEffect::Error)
            effect->deleteLater();
    });
    QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
        if (!effect->isPlaying())
            effect->deleteLater();
    });
    effect->setSource(QUrl::fromLocalFile(path));
}

} // namespace

void registerAlertSoundPlugin(engine::ChannelRegistry& registry)
{
    registry.setHandler(channels::kAlertSound,
                        [](const QString& method, const QVariant& arguments, engine::ChannelReply reply) {
        if (method != channels::alert_sound::kPlay)
            return reply(unimplemented(QStringLiteral("Alert sound"), method));
        answer(reply, [&]() -> QVariant {
            playAlertSound(Arguments(arguments).requiredText(QStringLiteral("path")));
            return true;
        });
    });
}

} // namespace pelorin::plugins
