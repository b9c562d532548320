#pragma once

#include "app/core/json_value.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

class CrewAccessService;

// The export file of a workspace's shared records, as compact UTF-8 JSON: format
// "pelorin-shared-v1", exportedAt (now in UTC, ISO-8601 with its fraction and "Z"), boat {name,
// profile}, sections (table key -> records as the crew function gave them), attachmentsIncluded
// false.
QByteArray sharedExportDocument(const QString& boatName, const JsonValue& profile, const JsonValue& sections,
                                const QDateTime& now);

// The suggested name of a workspace's export file; saving makes it a safe file name.
QString sharedExportFileName(const QString& workspaceId);

// exportRecords of each listed table (key, el, en), in order: table key -> records.
QCoro::Task<JsonValue> exportSharedSections(CrewAccessService& crew, QString workspaceId,
                                            std::vector<JsonValue> tables);

} // namespace pelorin
