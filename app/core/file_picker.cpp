#include "app/core/file_picker.h"

#include "app/core/platform_channels.h"
#include "platform/engine/channel_names.h"

#include <QVariantMap>

namespace pelorin {

QCoro::Task<std::optional<QString>> FilePicker::pickFile(const QStringList& extensions)
{
    QVariantMap arguments;
    arguments.insert(QStringLiteral("allowMultiple"), false);
    arguments.insert(QStringLiteral("extensions"), extensions);
    QCoro::Task<QVariant> picking = PlatformChannels::instance().invoke(
        channels::kFilePicker, channels::file_picker::kPickFiles, arguments, PlatformChannels::Wait::ForUser);
    const QStringList paths = (co_await std::move(picking)).toStringList();
    if (paths.isEmpty() || paths.first().isEmpty())
        co_return std::nullopt;
    co_return paths.first();
}

QCoro::Task<std::optional<QString>> FilePicker::saveFile(QByteArray bytes, QString fileName,
                                                        QString title)
{
    QVariantMap arguments;
    arguments.insert(QStringLiteral("title"), title);
    arguments.insert(QStringLiteral("fileName"), fileName);
    arguments.insert(QStringLiteral("bytes"), bytes);
    QCoro::Task<QVariant> saving = PlatformChannels::instance().invoke(
        channels::kFilePicker, channels::file_picker::kSaveFile, arguments, PlatformChannels::Wait::ForUser);
    const QString path = (co_await std::move(saving)).toString();
    if (path.isEmpty())
        co_return std::nullopt;
    co_return path;
}

} // namespace pelorin
