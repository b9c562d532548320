/*
 * Helpers for the share sheet that work without any window: building the mailto: address, finding
 * a free file name and copying a file. The name search only looks and creates nothing, so a caller
 * copying several files writes each one before asking for the next name.
 */
#include "platform/plugins/share_support.h"

#include "platform/plugins/plugin_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace pelorin::plugins {

QUrl buildMailtoUrl(const QString& to, const QString& subject, const QString& body)
{
    // "@" and "," stay unencoded because they give the recipient list its structure.
    QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(to.trimmed(), "@,");
    QList<QByteArray> fields;
    if (!subject.isEmpty())
        fields.append("subject=" + QUrl::toPercentEncoding(subject));
    if (!body.isEmpty()) {
        QString lines = body;
        // All line breaks become "\n" first; otherwise an existing "\r\n" would turn into "\r\r\n"
        // in the next step.
        lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        fields.append("body=" + QUrl::toPercentEncoding(lines));
    }
    if (!fields.isEmpty())
        encoded += '?' + fields.join('&');
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

QString uniqueFilePath(const QString& folder, const QString& fileName)
{
    const QDir dir(folder);
    QString candidate = dir.filePath(fileName);
    if (!QFileInfo::exists(candidate))
        return candidate;
    const QFileInfo info(fileName);
    // Only the last extension is split off: "a.tar.gz" becomes "a.tar (1).gz".
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 1;; ++n) {
        candidate = dir.filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

void copyFileAtomically(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw PluginFailure(QStringLiteral("not-found"),
                            QStringLiteral("The file %1 cannot be read.").arg(QFileInfo(source).fileName()));
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw PluginFailure(QStringLiteral("write-failed"),
                            QStringLiteral("The copy could not be saved: %1").arg(out.errorString()));
    QByteArray chunk;
    // Reads 1 MiB at a time, so a large file is never held in memory whole.
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size())
            break;
    }
    // Cancelling, like a failed write, makes commit() return false, so the target keeps its
    // earlier content.
    if (in.error() != QFileDevice::NoError)
        out.cancelWriting();
    if (!out.commit())
        throw PluginFailure(QStringLiteral("write-failed"),
                            QStringLiteral("The copy could not be saved: %1").arg(out.errorString()));
}

} // namespace pelorin::plugins
