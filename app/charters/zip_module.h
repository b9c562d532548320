#pragma once

#include "app/charters/workbook_archive.h"

#include <QByteArray>
#include <optional>
#include <vector>

namespace pelorin {

// QuaZip (and the compression libraries behind it) comes with data/libpelorin_zip.so at the first
// workbook read or write: the start does not need it.
struct ZipModule {
    // The archive's entries in order; none when the bytes are not a sound ZIP archive.
    std::optional<std::vector<WorkbookEntry>> (*readEntries)(const QByteArray& archive);
    // A new archive of the entries in the order given; none when it could not be written.
    std::optional<QByteArray> (*writeEntries)(const std::vector<WorkbookEntry>& entries);

    // Loads the module once; null when it cannot be loaded.
    static const ZipModule* load();
};

// The module's one exported function gives its table.
using ZipModuleEntry = const ZipModule* (*)();
inline constexpr char kZipModuleEntrySymbol[] = "pelorin_zip_module";

} // namespace pelorin
