#include "app/core/file_picker.h"

#include "app/core/platform_channels.h"
#include "platform/engine/channel_names.h"

#include "app/core/preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVariantMap>

namespace pelorin {

namespace {

QString filePickerFolderKey(const QString& folderKind)
{
    return QStringLiteral("file_folder_") + folderKind;
}

void filePickerRemember(const QString& folderKind, const QString& path)
{
    Preferences::instance().setString(filePickerFolderKey(folderKind), QFileInfo(path).absolutePath());
}

} // namespace

QString FilePicker::startFolder(const QString& folderKind)
{
    const std::optional<QString> last = Preferences::instance().getString(filePickerFolderKey(folderKind));
    if (last && !last->isEmpty() && QDir(*last).exists())
        return *last;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QCoro::Task<std::optional<QString>> FilePicker::pickFile(QStringList extensions, QString folderKind)
{
    QVariantMap arguments;
    arguments.insert(QStringLiteral("allowMultiple"), false);
    arguments.insert(QStringLiteral("extensions"), extensions);
    arguments.insert(QStringLiteral("initialDirectory"), startFolder(folderKind));
    QCoro::Task<QVariant> picking = PlatformChannels::instance().invoke(
        channels::kFilePicker, channels::file_picker::kPickFiles, arguments, PlatformChannels::Wait::ForUser);
    const QStringList paths = (co_await std::move(picking)).toStringList();
    if (paths.isEmpty() || paths.first().isEmpty())
        co_return std::nullopt;
    filePickerRemember(folderKind, paths.first());
    co_return paths.first();
}

QCoro::Task<std::optional<QString>> FilePicker::saveFile(QByteArray bytes, QString fileName, QString title,
                                                        QString folderKind)
{
    QVariantMap arguments;
    arguments.insert(QStringLiteral("title"), title);
    arguments.insert(QStringLiteral("initialDirectory"), startFolder(folderKind));
    arguments.insert(QStringLiteral("fileName"), fileName);
    arguments.insert(QStringLiteral("bytes"), bytes);
    QCoro::Task<QVariant> saving = PlatformChannels::instance().invoke(
        channels::kFilePicker, channels::file_picker::kSaveFile, arguments, PlatformChannels::Wait::ForUser);
    const QString path = (co_await std::move(saving)).toString();
    if (path.isEmpty())
        co_return std::nullopt;
    filePickerRemember(folderKind, path);
    co_return path;
}

} // namespace pelorin
