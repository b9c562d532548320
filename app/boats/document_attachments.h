#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;

// The attachment files of document records: the copy kept in the account's documents folder,
// the preview of a PDF's first page and removal.
class DocumentAttachments {
public:
    DocumentAttachments() = delete;

    // "<boatId>_<documentKey>_<ms>.<extension>".
    static QString copyName(qint64 boatId, const QString& documentKey, qint64 epochMs, const QString& extension);
    // The extension of the file name alone (a dot in a folder name does not count), lower case;
    // empty when the name has none.
    static QString extensionOf(const QString& path);
    // Only these are handed to the desktop's default application.
    static bool opensWithDefaultApp(const QString& path);

    // Copies the picked file (kind "pdf" or "image") into the account's documents folder under
    // a new name and gives the copy's absolute path. PDF, JPG, JPEG and PNG files are copied as
    // they are; another image the program can read becomes a JPEG (quality 90); anything else
    // is refused with an AppError worded in both languages.
    static QCoro::Task<QString> storeCopy(QString sourcePath, QString kind, qint64 boatId, QString documentKey);

    // The first page rendered at twice its size in points; none when it cannot be drawn (the
    // reason goes to a diagnostic line).
    static std::optional<QImage> pdfThumbnail(const QByteArray& bytes);

    // After the record's attachment was cleared: backs the account up (outside a shared boat)
    // and removes the file. The file goes even when the backup fails, since no record names it
    // any more; the backup's error is raised afterwards.
    static QCoro::Task<> backUpAndDeleteFile(AccountDatabase& service, std::optional<QString> filePath);
    // Backs the account up now, outside a shared boat.
    static QCoro::Task<> backUp(AccountDatabase& service);
};

} // namespace pelorin
