#pragma once

#include "app/core/row.h"
#include "app/reports/expiry_report_item.h"
#include "app/reports/pdf_report_data.h"

#include <QDateTime>
#include <optional>

namespace pelorin {

// What the reports screen shows, as the PDF prints it: the filtered items grouped by label,
// the chips over all items, and the boat's services and tasks (rows of the service and task
// readers; pass none where the reader may not see maintenance).
PdfReportData expiryPdfData(const QString& boatName, const std::vector<ExpiryReportItem>& items,
                            const QString& filterId, const QString& language, const QDateTime& now,
                            const Rows& services, const Rows& tasks);

// The label of an engine or equipment key in a report.
QString expiryEngineLabel(const std::optional<QString>& key, const QString& language);
// The same day number months later, days past the month's end carried into the next month
// (31 January plus one month is 3 March, 2 March in a leap year).
QDate expiryNextServiceDate(const QDate& last, int months);

} // namespace pelorin
