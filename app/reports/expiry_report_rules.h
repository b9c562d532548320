#pragma once

#include "app/reports/expiry_report_item.h"

#include <QColor>
#include <QString>
#include <vector>

namespace pelorin {

// The report's filters in the order their chips stand.
struct ExpiryFilter {
    const char* id;
    const char* greek;
    const char* english;
};
const std::vector<ExpiryFilter>& expiryFilters();

// Whether the filter keeps the item, days counted from today. An unknown id keeps nothing.
bool expiryFilterKeeps(const QString& filterId, const ExpiryReportItem& item, const QDate& today);
// The items the filter keeps, soonest first; items without a date come last, in their order.
std::vector<ExpiryReportItem> expiryFiltered(const std::vector<ExpiryReportItem>& items, const QString& filterId,
                                             const QDate& today);

// The summary chips over all items. Each date chip counts what its filter keeps, so a chip and
// its filter always agree.
struct ExpiryCounts {
    int expired = 0;
    int soon15 = 0;
    int soon60 = 0;
    int missing = 0; // short
    int missingAll = 0; // never recorded
};
ExpiryCounts expiryCounts(const std::vector<ExpiryReportItem>& items, const QDate& today);

// The summed cost of the items; items without a cost add nothing.
double expiryTotalCost(const std::vector<ExpiryReportItem>& items);

enum class ExpirySign { NotRecorded, Exclamation, Warning, Clock };
struct ExpiryReportStatus {
    QString text;
    ExpirySign sign;
    QColor colour;
};
ExpiryReportStatus expiryStatus(const ExpiryReportItem& item, const QDate& today, const QString& language);

// Every document shares one group; medical items are grouped by their category.
QString expiryCategoryLabel(const QString& category, const QString& kind, const QString& language);

struct ExpiryGroup {
    QString label;
    std::vector<ExpiryReportItem> items;
};
// Groups in the order of their first item; items keep their order inside a group.
std::vector<ExpiryGroup> expiryGroups(const std::vector<ExpiryReportItem>& items, const QString& language);

} // namespace pelorin
