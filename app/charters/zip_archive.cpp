/*
 * Reads and writes whole ZIP archives in memory, with a QBuffer as the device QuaZip works on.
 * Both directions visit the entries in sequence and give nullopt at the first failure they detect,
 * never a partial result.
 */
#include "app/charters/zip_archive.h"

#include <QBuffer>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace pelorin {

std::optional<std::vector<WorkbookEntry>> readZipEntries(const QByteArray& archive)
{
    // QBuffer needs a non-const array to work on; the copy shares its data with archive until one
    // of them is modified.
    QByteArray bytes = archive;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip))
        return std::nullopt;
    std::vector<WorkbookEntry> entries;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        WorkbookEntry entry{zip.getCurrentFileName(), file.readAll()};
        // Closing stores the outcome of the CRC check, so the error is asked for after it.
        file.close();
        // A damaged entry shows as a CRC failure only once it has been read to its end.
        if (file.getZipError() != UNZ_OK)
            return std::nullopt;
        entries.push_back(std::move(entry));
    }
    // The loop ends both at the last entry and when moving on fails; only the error code tells
    // them apart.
    if (zip.getZipError() != UNZ_OK)
        return std::nullopt;
    return entries;
}

std::optional<QByteArray> writeZipEntries(const std::vector<WorkbookEntry>& entries)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QuaZip zip(&buffer);
        if (!zip.open(QuaZip::mdCreate))
            return std::nullopt;
        for (const auto& entry : entries) {
            QuaZipFile file(&zip);
            if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.name))
                || file.write(entry.data) != entry.data.size())
                return std::nullopt;
            file.close();
        }
        // Closing writes the central directory, without which the bytes are no readable archive.
        // The error check and the return of bytes therefore come after it.
        zip.close();
        if (zip.getZipError() != ZIP_OK)
            return std::nullopt;
    }
    return bytes;
}

} // namespace pelorin
