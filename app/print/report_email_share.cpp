/*
 * Gets a generated report out of the program: open() writes the bytes to a file in a temporary
 * folder and passes that file to the share sheet, while deliverPdf() picks between open() and the
 * printing share. Both are coroutines that take their arguments by value, so the data stays alive
 * in the coroutine while it waits.
 */
#include "app/print/report_email_share.h"

#include "app/core/errors.h"
#include "app/core/paths.h"
#include "app/core/printing.h"
#include "app/core/safe_file_name.h"
#include "app/core/share.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

namespace pelorin {

QString ReportEmailShare::shareText(const QString& body, const QString& to)
{
    return body + QStringLiteral("\n\nTo: ") + to;
}

QCoro::Task<> ReportEmailShare::open(QString body, QByteArray bytes, QString fileName, QString mimeType, QString to,
                                     QString subject, QString language)
{
    // Destroying this object removes the folder with the file, so it has to live past the co_await
    // below; an exception removes the folder as well.
    QTemporaryDir folder(AppPaths::ensureFolder(AppPaths::temp()) + QStringLiteral("/report-XXXXXX"));
    if (!folder.isValid())
        throw StateError(QStringLiteral("Unable to create a temporary folder for the report."));
    // The name is made here around a boat's name: its separators are characters, not folders.
    const QString path = QDir(folder.path()).filePath(safeFileName(fileNameCharacters(fileName)));
    // A name that still leads out of the folder is refused before anything is written.
    if (QFileInfo(path).absolutePath() != QFileInfo(folder.path()).absoluteFilePath())
        throw ArgumentError(QStringLiteral("Invalid report file name."));
    QSaveFile file(path);
    // commit() gives the file its final name only after a full write, so a failure leaves no
    // partial report under that name.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw StateError(QStringLiteral("Unable to write the report file: %1").arg(file.errorString()));
    QCoro::Task<Share::Outcome> sharing = Share::shareFiles({path}, {mimeType}, subject, shareText(body, to), language,
                                                            to);
    co_await std::move(sharing);
}

QCoro::Task<> ReportEmailShare::deliverPdf(bool email, QByteArray bytes, QString fileName, QString body,
                                           QString subject, QString language)
{
    if (email) {
        QCoro::Task<> sharing = open(std::move(body), std::move(bytes), std::move(fileName),
                                     QStringLiteral("application/pdf"), QString(), std::move(subject),
                                     std::move(language));
        co_await std::move(sharing);
    } else {
        QCoro::Task<bool> sharing = Printing::sharePdf(std::move(bytes), std::move(fileName));
        co_await std::move(sharing);
    }
}

} // namespace pelorin
