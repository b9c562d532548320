/*
 * Both short forms pass through the full shareFiles, which packs its parameters into one argument
 * map, calls the share channel and turns the answer into an Outcome. The folder of a saved copy is
 * noted on the way, under the same kind that the dialog's start folder is asked for.
 */
#include "app/core/share.h"

#include "app/core/file_picker.h"
#include "app/core/platform_channels.h"
#include "platform/engine/channel_names.h"

#include <QFileInfo>
#include <QVariantMap>

namespace pelorin {

namespace {

// Copies saved from the share sheet: one folder for every kind of file shared.
const QString kShareFolderKind = QStringLiteral("shared");

} // namespace

QCoro::Task<Share::Outcome> Share::shareFiles(const QStringList& paths, const QString& language)
{
    // Not a coroutine itself: the full form takes its parameters by value, so the caller's paths
    // and language need not outlive the wait.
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
    // Empty optional parts are left out of the map; paths and language are always in it.
    if (!mimeTypes.isEmpty())
        arguments.insert(QStringLiteral("mimeTypes"), mimeTypes);
    if (!subject.isEmpty())
        arguments.insert(QStringLiteral("subject"), subject);
    if (!text.isEmpty())
        arguments.insert(QStringLiteral("text"), text);
    if (!to.isEmpty())
        arguments.insert(QStringLiteral("to"), to);
    arguments.insert(QStringLiteral("language"),
                     language == QLatin1String("el") ? QStringLiteral("el") : QStringLiteral("en"));
    QStringList extensions;
    // suffix() is the part after the last dot: "log.tar.gz" adds "gz".
    for (const QString& path : paths)
        extensions.append(QFileInfo(path).suffix());
    arguments.insert(QStringLiteral("initialDirectory"), FilePicker::startFolder(kShareFolderKind, extensions));
    QCoro::Task<QVariant> sharing = PlatformChannels::instance().invoke(channels::kShare, channels::share::kShare,
                                                                        arguments, PlatformChannels::Wait::ForUser);
    // A PlatformError leaves from here, so no folder is remembered after a failure.
    const QVariantMap answer = (co_await std::move(sharing)).toMap();
    if (const QStringList saved = answer.value(QStringLiteral("savedTo")).toStringList(); !saved.isEmpty())
        FilePicker::remember(kShareFolderKind, saved.first());
    // Any status but "success", a missing one included, counts as Dismissed.
    co_return answer.value(QStringLiteral("status")) == QLatin1String("success") ? Outcome::Shared : Outcome::Dismissed;
}

} // namespace pelorin
