#include "app/core/share.h"

#include "app/core/platform_channels.h"
#include "platform/engine/channel_names.h"

#include <QVariantMap>

namespace pelorin {

QCoro::Task<Share::Outcome> Share::shareFiles(const QStringList& paths, const QString& language, const Message& message)
{
    QVariantMap arguments;
    arguments.insert(QStringLiteral("paths"), paths);
    if (!message.subject.isEmpty())
        arguments.insert(QStringLiteral("subject"), message.subject);
    if (!message.text.isEmpty())
        arguments.insert(QStringLiteral("text"), message.text);
    if (!message.to.isEmpty())
        arguments.insert(QStringLiteral("to"), message.to);
    arguments.insert(QStringLiteral("language"), language == QLatin1String("el") ? QStringLiteral("el") : QStringLiteral("en"));
    QCoro::Task<QVariant> sharing = PlatformChannels::instance().invoke(
        channels::kShare, channels::share::kShare, arguments, PlatformChannels::Wait::ForUser);
    const QVariant answer = co_await std::move(sharing);
    co_return answer.toMap().value(QStringLiteral("status")) == QLatin1String("success") ? Outcome::Shared
                                                                                           : Outcome::Dismissed;
}

} // namespace pelorin
