/*
 * Puts the ZIP module's function table behind plain functions that throw, turning its empty
 * results into format errors and a module that did not load into a state error. Reading and
 * writing both fetch the table first, so either one can be the call that loads the module.
 */
#include "app/charters/workbook_archive.h"

#include "app/charters/zip_module.h"
#include "app/core/errors.h"

namespace pelorin {

namespace {

const ZipModule& workbookZip()
{
    const ZipModule* zip = ZipModule::load();
    if (!zip)
        throw StateError(QStringLiteral("The ZIP library could not be loaded."),
                         QStringLiteral("Η βιβλιοθήκη ZIP δεν φορτώθηκε."));
    return *zip;
}

} // namespace

std::vector<WorkbookEntry> readWorkbookEntries(const QByteArray& archive)
{
    std::optional<std::vector<WorkbookEntry>> entries = workbookZip().readEntries(archive);
    if (!entries)
        throw FormatError(QStringLiteral("The workbook is not a valid ZIP archive."));
    return std::move(*entries);
}

// The reference points into the caller's vector and holds only while that vector lives and is not
// reallocated.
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
    std::optional<QByteArray> archive = workbookZip().writeEntries(entries);
    if (!archive)
        throw FormatError(QStringLiteral("The workbook could not be written."));
    return std::move(*archive);
}

} // namespace pelorin
