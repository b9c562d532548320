/*
 * Carries a performed service between three forms: the stored row, the texts a person edits and
 * the typed values that are written back. Reading goes from fromRow to a record and from there
 * through fromRecord to the form; saving goes through visit. problems has to be consulted before
 * visit, because visit silently leaves out a number it cannot read. title and details build the
 * list's texts straight from the record.
 */
#include "app/equipment_services/service_history_entry.h"

#include "app/core/json_value.h"
#include "app/core/texts.h"
#include "app/equipment_services/equipment_labels.h"

#include <QLocale>
#include <cmath>

namespace pelorin {

namespace {

QString historyEntryText(const Row& entry, const char* column)
{
    const SqlValue value = entry.value(QLatin1String(column));
    return value.isNull() ? QString() : value.toText();
}

// Text of blanks only counts as none, so clearing a field in the form removes the value instead of
// storing spaces.
std::optional<QString> historyEntryTrimmed(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace

ServiceHistoryRecord ServiceHistoryRecord::fromRow(const Row& row)
{
    ServiceHistoryRecord entry;
    entry.id = row.value(QStringLiteral("id")).toInt();
    entry.serviceDate = historyEntryText(row, "service_date");
    const SqlValue hours = row.value(QStringLiteral("service_hours"));
    // Hours stay unset for NULL, which keeps a service at 0 hours apart from one with no hours
    // recorded.
    if (!hours.isNull())
        entry.serviceHours = hours.toInt();
    entry.companyName = historyEntryText(row, "company_name");
    entry.phone = historyEntryText(row, "phone");
    entry.email = historyEntryText(row, "email");
    const SqlValue cost = row.value(QStringLiteral("cost"));
    if (!cost.isNull())
        entry.cost = cost.toReal();
    entry.notes = historyEntryText(row, "notes");
    return entry;
}

std::vector<ServiceHistoryRecord> ServiceHistoryRecord::fromRows(const Rows& rows)
{
    std::vector<ServiceHistoryRecord> entries;
    entries.reserve(rows.size());
    for (const Row& row : rows)
        entries.push_back(fromRow(row));
    return entries;
}

ServiceHistoryEntry ServiceHistoryEntry::fromRow(const Row& entry, const QDate& today)
{
    return fromRecord(ServiceHistoryRecord::fromRow(entry), today);
}

ServiceHistoryEntry ServiceHistoryEntry::fromRecord(const ServiceHistoryRecord& entry, const QDate& today)
{
    ServiceHistoryEntry form;
    // Only the date part is read, so a stored "2024-03-05T10:30:00" gives 2024-03-05. An empty or
    // unreadable text gives an invalid date and falls back to today.
    const QDate stored = QDate::fromString(entry.serviceDate.left(10), Qt::ISODate);
    form.date = stored.isValid() ? stored : today;
    form.hours = entry.serviceHours ? QString::number(*entry.serviceHours) : QString();
    form.companyName = entry.companyName;
    form.phone = entry.phone;
    form.email = entry.email;
    form.cost = entry.cost ? costText(*entry.cost) : QString();
    form.notes = entry.notes;
    return form;
}

ServiceVisit ServiceHistoryEntry::visit() const
{
    ServiceVisit visit;
    visit.serviceDate = date.toString(Qt::ISODate);
    bool ok = false;
    // "1250" with blanks around it gives 1250; an empty field or "12.5" leaves ok false and the
    // hours unset.
    const qint64 wholeHours = hours.trimmed().toLongLong(&ok);
    if (ok)
        visit.serviceHours = wholeHours;
    visit.cost = readCost(cost);
    visit.notes = historyEntryTrimmed(notes);
    visit.companyName = historyEntryTrimmed(companyName);
    visit.phone = historyEntryTrimmed(phone);
    visit.email = historyEntryTrimmed(email);
    return visit;
}

FieldProblems ServiceHistoryEntry::problems(const QString& language) const
{
    FieldProblems found;
    bool ok = false;
    // Only ok is of interest here. An empty field is allowed, while "12.5" or a number too large
    // for 64 bits is reported.
    static_cast<void>(hours.trimmed().toLongLong(&ok));
    if (!hours.trimmed().isEmpty() && !ok)
        found.push_back(
            {QStringLiteral("hours"), pickText(language, "Γράψε έναν ακέραιο αριθμό ωρών.", "Enter whole hours.")});
    if (!cost.trimmed().isEmpty() && !readCost(cost))
        found.push_back({QStringLiteral("cost"), unreadableNumberText(language)});
    return found;
}

QString ServiceHistoryEntry::title(const ServiceHistoryRecord& entry, const QString& language)
{
    return QStringLiteral("📅 ") + EquipmentLabels::formatDate(entry.serviceDate) + QStringLiteral(" — ")
        + (entry.serviceHours ? QString::number(*entry.serviceHours) : QStringLiteral("—")) + QLatin1Char(' ')
        + pickText(language, "ώρες", "h");
}

QStringList ServiceHistoryEntry::details(const ServiceHistoryRecord& entry)
{
    QStringList lines;
    const auto add = [&lines](const QString& sign, const QString& text) {
        if (!text.isEmpty())
            lines << sign + text;
    };
    add(QStringLiteral("👤 "), entry.companyName);
    add(QStringLiteral("📞 "), entry.phone);
    if (entry.cost)
        lines << QStringLiteral("💰 €") + costText(*entry.cost);
    add(QStringLiteral("📝 "), entry.notes);
    return lines;
}

QString ServiceHistoryEntry::costText(double cost)
{
    // JSON has no form for infinity or NaN, so those values are turned into text before the
    // serializer is reached.
    if (!std::isfinite(cost))
        return QString::number(cost);
    return QString::fromUtf8(JsonValue(cost).serialize());
}

std::optional<double> ServiceHistoryEntry::readCost(const QString& text)
{
    QString typed = text.trimmed();
    // "85,5" becomes "85.5" and reads as 85.5; "1,250.50" becomes "1.250.50", which does not read
    // and gives none.
    typed.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double amount = QLocale::c().toDouble(typed, &ok);
    // The C locale parser also accepts words such as "inf" and "nan" as numbers, so ok alone is
    // not enough.
    return ok && std::isfinite(amount) ? std::optional<double>(amount) : std::nullopt;
}

} // namespace pelorin
