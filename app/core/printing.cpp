#include "app/core/printing.h"

#include "app/core/platform_channels.h"
#include "platform/engine/channel_names.h"

#include <QVariantMap>

namespace pelorin {

QCoro::Task<bool> Printing::sharePdf(QByteArray bytes, QString fileName)
{
    QVariantMap arguments;
    arguments.insert(QStringLiteral("bytes"), bytes);
    arguments.insert(QStringLiteral("filename"), fileName);
    QCoro::Task<QVariant> sharing = PlatformChannels::instance().invoke(
        channels::kPrinting, channels::printing::kSharePdf, arguments, PlatformChannels::Wait::ForUser);
    co_return (co_await std::move(sharing)).toBool();
}

QCoro::Task<bool> Printing::printPdf(QByteArray bytes, QString jobName)
{
    QVariantMap arguments;
    arguments.insert(QStringLiteral("bytes"), bytes);
    arguments.insert(QStringLiteral("jobName"), jobName);
    QCoro::Task<QVariant> printing = PlatformChannels::instance().invoke(
        channels::kPrinting, channels::printing::kPrintPdf, arguments, PlatformChannels::Wait::ForUser);
    co_return (co_await std::move(printing)).toBool();
}

} // namespace pelorin
