#pragma once

#include "app/dashboard/attention_records.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace pelorin {

// One entry of the dashboard's attention list.
struct AttentionItem {
    QString type; // "expired", "expiring", "shortage", "service_overdue" or "service"
    QString label;
    QString subtitle;
    std::optional<double> days; // whole days to expiry, a task's days left, none for shortages
    QString code; // document key, medical catalogue code or task key
    QString itemType; // "document", "medical" or "service": what a tap opens
};

// The records one dashboard load works on; those the member may not read are left empty.
struct AttentionInput {
    std::vector<ExpiringRecord> documents;
    std::vector<ExpiringRecord> medical;
    std::vector<ServiceTaskStatus> tasks;
    QDate today;
    int windowDays = 30;
    QString language;
};

// Counters and the ordered attention list of one load.
struct AttentionSummary {
    int expired = 0;
    int expiring = 0;
    int shortage = 0;
    int service = 0;
    int invalidExpiry = 0;
    bool quantitiesComplete = false;
    std::vector<AttentionItem> items;
};

namespace attention_list {

AttentionSummary summarize(const AttentionInput& input);

// Display name of a document key; the key itself when it is not a known document.
QString documentName(const QString& key, const QString& language);
// Display name of a record whose family is source ("document", "medical" or a task's empty text).
QString itemName(const AttentionNames& names, const QString& source, const QString& language);
QString daysLabel(qint64 days, const QString& language);
// Heading of the list for a filter ("expired", "expiring", "shortage", "service" or none).
QString filterLabel(const std::optional<QString>& filter, int windowDays, const QString& language);
bool matchesFilter(const AttentionItem& item, const std::optional<QString>& filter);
// The filter after the user picked value: the same value again clears it.
std::optional<QString> toggledFilter(const std::optional<QString>& current, const QString& value);

} // namespace attention_list
} // namespace pelorin
