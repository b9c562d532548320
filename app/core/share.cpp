#include "app/core/share.h"

#include "app/core/platform_channels.h"
#include "platform/engine/channel_names.h"

#include <QVariantMap>

namespace pelorin {

QCoro::Task<Share::Outcome> Share::shareFiles(const QStringList& paths, const QString& language)
{
    return shareFiles(paths, {}, {}, {}, language);
}

QCoro::Task<Share::Outcome> Share::shareText(QString text, QString subject, QString language)
{
    return shareFiles({}, {}, std::move(subject), std::move(text), std::move(language));
}

QCoro::Task<Share::Outcome> Share::shareFiles(QStringList paths, QStringList mimeTypes, QString subject, QString text,
                                              QString language, QString to)
{
    QVariantMap arguments;
    arguments.insert(QStringLiteral("paths"), paths);
    if (!mimeTypes.isEmpty())
        arguments.insert(QStringLiteral("mimeTypes"), mimeTypes);
    if (!subject.isEmpty())
        arguments.insert(QStringLiteral("subject"), subject);
    if (!text.isEmpty())
        arguments.insert(QStringLiteral("text"), text);
    if (!to.isEmpty())
        arguments.insert(QStringLiteral("to"), to);
    arguments.insert(QStringLiteral("language"), language == QLatin1String("el") ? QStringLiteral("el") : QStringLiteral("en"));
    QCoro::Task<QVariant> sharing = PlatformChannels::instance().invoke(
        channels::kShare, channels::share::kShare, arguments, PlatformChannels::Wait::ForUser);
    const QVariant answer = co_await std::move(sharing);
    co_return answer.toMap().value(QStringLiteral("status")) == QLatin1String("success") ? Outcome::Shared
                                                                                           : Outcome::Dismissed;
}

} // namespace pelorin
