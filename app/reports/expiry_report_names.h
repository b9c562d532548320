#pragma once

#include <QString>

namespace pelorin {

struct ExpiryReportName {
    QString greek;
    QString english;
};

// The report's names of document keys; a key it does not know is named by the key itself in
// both languages.
ExpiryReportName expiryReportDocumentName(const QString& key);

} // namespace pelorin
