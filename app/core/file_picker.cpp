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

} // namespace pelorin
