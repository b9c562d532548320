#pragma once

#include "app/reports/expiry_report_rules.h"

#include <QWidget>

namespace pelorin {

struct AppTheme;

// The pieces of the reports screen: the summary card with its five chips and the estimated
// cost, the row of filter chips, and one card per item.
QWidget* expirySummaryCard(const QString& boatName, const ExpiryCounts& counts, double totalCost,
                           const QString& language, const AppTheme& theme, QWidget* parent);
// The chips emit their filter id through chosen.
QWidget* expiryFilterRow(const QString& selected, const QString& language, const AppTheme& theme, QWidget* parent,
                         const std::function<void(const QString&)>& chosen);
QWidget* expiryItemCard(const ExpiryReportItem& item, const QDate& today, const QString& language,
                        const AppTheme& theme, QWidget* parent);

} // namespace pelorin
