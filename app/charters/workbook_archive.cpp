#include "app/charters/workbook_archive.h"

#include "app/core/errors.h"

#include <QBuffer>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace pelorin {

std::vector<WorkbookEntry> readWorkbookEntries(const QByteArray& archive)
{
    const FormatError notAWorkbook(QStringLiteral("The workbook is not a valid ZIP archive."));
    QByteArray bytes = archive;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip))
        throw notAWorkbook;
    std::vector<WorkbookEntry> entries;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::ReadOnly))
            throw notAWorkbook;
        WorkbookEntry entry{zip.getCurrentFileName(), file.readAll()};
        file.close();
        // A damaged entry shows as a CRC failure only once it has been read to its end.
        if (file.getZipError() != UNZ_OK)
            throw notAWorkbook;
        entries.push_back(std::move(entry));
    }
    if (zip.getZipError() != UNZ_OK)
        throw notAWorkbook;
    return entries;
}

const WorkbookEntry& workbookEntry(const std::vector<WorkbookEntry>& entries, const QString& name)
{
    for (const auto& entry : entries) {
        if (entry.name == name)
            return entry;
    }
    throw StateError(QStringLiteral("No element"));
}

QByteArray writeWorkbookEntries(const std::vector<WorkbookEntry>& entries)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QuaZip zip(&buffer);
        if (!zip.open(QuaZip::mdCreate))
            throw FormatError(QStringLiteral("The workbook could not be written."));
        for (const auto& entry : entries) {
            QuaZipFile file(&zip);
            if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.name)) || file.write(entry.data) != entry.data.size())
                throw FormatError(QStringLiteral("The workbook could not be written."));
            file.close();
        }
        zip.close();
        if (zip.getZipError() != ZIP_OK)
            throw FormatError(QStringLiteral("The workbook could not be written."));
    }
    return bytes;
}

} // namespace pelorin
