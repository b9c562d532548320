#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace pelorin {

// One file of a spreadsheet workbook (a ZIP archive), under its name inside the archive.
struct WorkbookEntry {
    QString name;
    QByteArray data;
};

// The workbook's entries in archive order; FormatError when the bytes are not a ZIP archive.
std::vector<WorkbookEntry> readWorkbookEntries(const QByteArray& archive);
// The first entry of that exact name; StateError "No element" when there is none.
const WorkbookEntry& workbookEntry(const std::vector<WorkbookEntry>& entries, const QString& name);
// A new archive holding the entries in the order given.
QByteArray writeWorkbookEntries(const std::vector<WorkbookEntry>& entries);

} // namespace pelorin
