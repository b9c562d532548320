/*
 * Hands PDF bytes to the native printing plugin, either to share or to print. Both entry points
 * differ only in the method, the argument that carries the name and their extra arguments;
 * handOver does the call. The result is the plugin's answer read as a bool, while a plugin failure
 * arrives as a PlatformError.
 */
#include "app/core/printing.h"

#include "app/core/file_picker.h"
#include "app/core/platform_channels.h"
#include "platform/engine/channel_names.h"

namespace pelorin {

QCoro::Task<bool> Printing::sharePdf(QByteArray bytes, QString fileName)
{
    // The desktop saves the PDF where the user chooses, starting where shared copies last went.
    const QVariantMap more{{QStringLiteral("initialDirectory"),
                            FilePicker::startFolder(QStringLiteral("shared"), {QStringLiteral("pdf")})}};
    return handOver(channels::printing::kSharePdf, std::move(bytes), QStringLiteral("filename"), std::move(fileName),
                    more);
}

QCoro::Task<bool> Printing::printPdf(QByteArray bytes, QString jobName, QString paper)
{
    QVariantMap more;
    // With no paper given the argument is left out altogether, rather than sent as an empty
    // string.
    if (!paper.isEmpty())
        more.insert(QStringLiteral("paper"), paper);
    return handOver(channels::printing::kPrintPdf, std::move(bytes), QStringLiteral("jobName"), std::move(jobName),
                    std::move(more));
}

QCoro::Task<bool> Printing::handOver(QString method, QByteArray bytes, QString nameKey, QString name, QVariantMap more)
{
    QVariantMap arguments = std::move(more);
    // These go in after the extras, so an extra with the same key would be replaced.
    arguments.insert(QStringLiteral("bytes"), bytes);
    arguments.insert(nameKey, name);
    QCoro::Task<QVariant> handing = PlatformChannels::instance().invoke(channels::kPrinting, method, arguments,
                                                                        PlatformChannels::Wait::ForUser);
    co_return (co_await std::move(handing)).toBool();
}

} // namespace pelorin
