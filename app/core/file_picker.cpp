/*
 * Opens the platform's dialogs for choosing and saving a file and remembers, for each kind of
 * file, the folder the user ended in. Both dialogs work out a start folder first, then await the
 * plugin's answer and store the new folder once a path has come back. A cancelled dialog therefore
 * leaves the remembered folder as it was.
 */
#include "app/core/file_picker.h"

#include "app/core/platform_channels.h"
#include "platform/engine/channel_names.h"

#include "app/core/preference_keys.h"
#include "app/core/preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVariantMap>
#include <algorithm>

namespace pelorin {

namespace {

// An empty list must answer false here, because all_of alone is true for it. Case is ignored, so
// "JPG" counts, while "jpg" together with "pdf" does not.
bool filePickerPicturesOnly(const QStringList& extensions)
{
    static const QStringList pictures{QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
                                      QStringLiteral("webp"), QStringLiteral("gif"),  QStringLiteral("bmp"),
                                      QStringLiteral("tif"),  QStringLiteral("tiff"), QStringLiteral("heic")};
    return !extensions.isEmpty() && std::all_of(extensions.begin(), extensions.end(), [](const QString& extension) {
        return pictures.contains(extension.toLower());
    });
}

QString filePickerExistingFolder(QStandardPaths::StandardLocation location)
{
    // writableLocation() may name a folder that does not exist, or none at all; both give an empty
    // string.
    const QString folder = QStandardPaths::writableLocation(location);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

} // namespace

QString FilePicker::startFolder(const QString& folderKind, const QStringList& extensions)
{
    // The remembered folder may have been removed since it was stored, so it is checked again each
    // time.
    const QString last = Preferences::instance().get(PreferenceKeys::filePickerFolder(folderKind));
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    if (filePickerPicturesOnly(extensions)) {
        if (const QString pictures = filePickerExistingFolder(QStandardPaths::PicturesLocation); !pictures.isEmpty())
            return pictures;
    }
    if (const QString documents = filePickerExistingFolder(QStandardPaths::DocumentsLocation); !documents.isEmpty())
        return documents;
    return QDir::homePath();
}

void FilePicker::remember(const QString& folderKind, const QString& path)
{
    // absolutePath() leaves out the file name: "/data/x.pdf" stores "/data".
    Preferences::instance().set(PreferenceKeys::filePickerFolder(folderKind), QFileInfo(path).absolutePath());
}

QCoro::Task<std::optional<QString>> FilePicker::pickFile(QStringList extensions, QString folderKind)
{
    QVariantMap arguments;
    arguments.insert(QStringLiteral("allowMultiple"), false);
    arguments.insert(QStringLiteral("extensions"), extensions);
    arguments.insert(QStringLiteral("initialDirectory"), startFolder(folderKind, extensions));
    QCoro::Task<QVariant> picking = PlatformChannels::instance().invoke(
        channels::kFilePicker, channels::file_picker::kPickFiles, arguments, PlatformChannels::Wait::ForUser);
    const QStringList paths = (co_await std::move(picking)).toStringList();
    // An invalid QVariant converts to an empty list, so it counts as cancelled, just like an empty
    // path.
    if (paths.isEmpty() || paths.first().isEmpty())
        co_return std::nullopt;
    remember(folderKind, paths.first());
    co_return paths.first();
}

QCoro::Task<std::optional<QString>> FilePicker::saveFile(QByteArray bytes, QString fileName, QString title,
                                                         QString folderKind)
{
    QVariantMap arguments;
    arguments.insert(QStringLiteral("title"), title);
    // The suffix of the proposed name decides the fallback: with nothing remembered, "scan.png"
    // starts in Pictures and "report.pdf" in Documents.
    arguments.insert(QStringLiteral("initialDirectory"), startFolder(folderKind, {QFileInfo(fileName).suffix()}));
    arguments.insert(QStringLiteral("fileName"), fileName);
    arguments.insert(QStringLiteral("bytes"), bytes);
    QCoro::Task<QVariant> saving = PlatformChannels::instance().invoke(
        channels::kFilePicker, channels::file_picker::kSaveFile, arguments, PlatformChannels::Wait::ForUser);
    const QString path = (co_await std::move(saving)).toString();
    if (path.isEmpty())
        co_return std::nullopt;
    remember(folderKind, path);
    co_return path;
}

} // namespace pelorin
