#pragma once

#include "app/charters/zip_module.h"

namespace pelorin {

// The ZIP reading and writing of the zip module, over QuaZip (see zip_module.h).
std::optional<std::vector<WorkbookEntry>> readZipEntries(const QByteArray& archive);
std::optional<QByteArray> writeZipEntries(const std::vector<WorkbookEntry>& entries);

} // namespace pelorin
