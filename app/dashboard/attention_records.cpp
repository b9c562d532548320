/*
 * Turns database rows into the typed records the attention list is computed from. Each record's
 * fromRow reads its own columns and takes its names through AttentionNames::fromRow, and the
 * fromRows methods apply that to a whole result. Values that cannot be used are left empty here,
 * and the attention list decides what that means.
 */
#include "app/dashboard/attention_records.h"

#include "app/core/records_from_rows.h"

#include "app/dashboard/dashboard_values.h"

namespace pelorin {

namespace {

// A binary value has no text to show, so it becomes empty and itemName moves on to the next name.
QString attentionName(const Row& row, const QString& column)
{
    const SqlValue value = row.value(column);
    return value.isBlob() ? QString() : value.toText();
}

} // namespace

AttentionNames AttentionNames::fromRow(const Row& row)
{
    AttentionNames names;
    names.nameEl = attentionName(row, QStringLiteral("name_el"));
    names.nameEn = attentionName(row, QStringLiteral("name_en"));
    names.titleEl = attentionName(row, QStringLiteral("title_el"));
    names.titleEn = attentionName(row, QStringLiteral("title_en"));
    names.name = attentionName(row, QStringLiteral("name"));
    names.title = attentionName(row, QStringLiteral("title"));
    names.code = attentionName(row, QStringLiteral("code"));
    names.taskKey = attentionName(row, QStringLiteral("task_key"));
    return names;
}

ExpiringRecord ExpiringRecord::fromRow(const Row& row)
{
    ExpiringRecord record;
    record.code = row.value(QStringLiteral("code")).toText();
    // Only a value that reads as exactly 1 sets the flag; with any other the item is judged by its
    // date.
    record.noExpiry = dashboard_values::number(row.value(QStringLiteral("no_expiry"))) == 1.0;
    // An item left without a date here is counted as invalid later, unless noExpiry is set.
    record.expiry = dashboard_values::calendarDay(row.value(QStringLiteral("expiry_date")).toText());
    // An empty quantity means unknown, which is not the same as 0: unknown marks the quantities
    // incomplete, while a required 0 means nothing is missing.
    record.requiredQuantity = dashboard_values::number(row.value(QStringLiteral("required_quantity")));
    record.quantity = dashboard_values::number(row.value(QStringLiteral("quantity")));
    record.names = AttentionNames::fromRow(row);
    return record;
}

std::vector<ExpiringRecord> ExpiringRecord::fromRows(const Rows& rows)
{
    return recordsFromRows<ExpiringRecord>(rows);
}

ServiceTaskStatus ServiceTaskStatus::fromRow(const Row& row)
{
    ServiceTaskStatus task;
    task.taskKey = row.value(QStringLiteral("task_key")).toText();
    // Kept as stored; addServiceItems lowers the case when it compares.
    task.status = row.value(QStringLiteral("status")).toText();
    task.daysLeft = dashboard_values::number(row.value(QStringLiteral("days_left")));
    task.names = AttentionNames::fromRow(row);
    return task;
}

std::vector<ServiceTaskStatus> ServiceTaskStatus::fromRows(const Rows& rows)
{
    return recordsFromRows<ServiceTaskStatus>(rows);
}

} // namespace pelorin
