/*
 * Carries a performed service between its stored row, the edit form and the values to be written.
 * fromRow fills the form with texts, problems checks what was typed, and visit turns the texts
 * into typed values, leaving out blank or unreadable ones. Because visit drops an unreadable
 * number without a word, problems has to be looked at first. title and details format a row
 * directly for display.
 */
#include "app/maintenance/service_history_entry.h"

#include "app/core/json_value.h"
#include "app/core/texts.h"
#include "app/maintenance/equipment_labels.h"

#include <QLocale>
#include <cmath>

namespace pelorin {

namespace {

// A null column gives an empty text, so the form and the list treat null and empty alike.
QString historyEntryText(const Row& entry, const char* column)
{
    const SqlValue value = entry.value(QLatin1String(column));
    return value.isNull() ? QString() : value.toText();
}

// Blank text becomes no value, so a field of spaces is not passed on as text.
std::optional<QString> historyEntryTrimmed(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace

ServiceHistoryEntry ServiceHistoryEntry::fromRow(const Row& entry, const QDate& today)
{
    ServiceHistoryEntry form;
    // The first ten characters are the date of an ISO timestamp: 2024-05-03T10:15:00 gives
    // 2024-05-03. A null or unreadable date falls back to today.
    const QDate stored = QDate::fromString(historyEntryText(entry, "service_date").left(10), Qt::ISODate);
    form.date = stored.isValid() ? stored : today;
    const SqlValue hours = entry.value(QStringLiteral("service_hours"));
    form.hours = hours.isNull() ? QString() : QString::number(hours.toInt());
    form.companyName = historyEntryText(entry, "company_name");
    form.phone = historyEntryText(entry, "phone");
    form.email = historyEntryText(entry, "email");
    const SqlValue cost = entry.value(QStringLiteral("cost"));
    form.cost = cost.isNull() ? QString() : costText(cost.toReal());
    form.notes = historyEntryText(entry, "notes");
    return form;
}

ServiceVisit ServiceHistoryEntry::visit() const
{
    ServiceVisit visit;
    visit.serviceDate = date.toString(Qt::ISODate);
    bool ok = false;
    // toLongLong fails on blank text, on 12.5 and on numbers beyond 64 bits; serviceHours is then
    // not set.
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
    static_cast<void>(hours.trimmed().toLongLong(&ok));
    // Blank hours are allowed, so only text that is there and fails to parse is a problem.
    if (!hours.trimmed().isEmpty() && !ok)
        found.push_back({QStringLiteral("hours"), pickText(language, "Γράψε έναν ακέραιο αριθμό ωρών.", "Enter whole hours.")});
    if (!cost.trimmed().isEmpty() && !readCost(cost))
        found.push_back({QStringLiteral("cost"), unreadableNumberText(language)});
    return found;
}

QString ServiceHistoryEntry::title(const Row& entry, const QString& language)
{
    const SqlValue hours = entry.value(QStringLiteral("service_hours"));
    // In English, 120 hours end the title with "— 120 h"; null hours show a dash in place of the
    // number.
    return QStringLiteral("📅 ") + EquipmentLabels::formatDate(historyEntryText(entry, "service_date"))
        + QStringLiteral(" — ") + (hours.isNull() ? QStringLiteral("—") : QString::number(hours.toInt()))
        + QLatin1Char(' ') + pickText(language, "ώρες", "h");
}

QStringList ServiceHistoryEntry::details(const Row& entry)
{
    QStringList lines;
    const auto add = [&lines](const QString& sign, const QString& text) {
        if (!text.isEmpty())
            lines << sign + text;
    };
    add(QStringLiteral("👤 "), historyEntryText(entry, "company_name"));
    add(QStringLiteral("📞 "), historyEntryText(entry, "phone"));
    const SqlValue cost = entry.value(QStringLiteral("cost"));
    // Only a null cost is left out; a cost of 0 still gets its line.
    if (!cost.isNull())
        lines << QStringLiteral("💰 €") + costText(cost.toReal());
    add(QStringLiteral("📝 "), historyEntryText(entry, "notes"));
    return lines;
}

QString ServiceHistoryEntry::costText(double cost)
{
    // JSON has no infinity or NaN, so these do not go through the serializer.
    if (!std::isfinite(cost))
        return QString::number(cost);
    return QString::fromUtf8(JsonValue(cost).serialize());
}

std::optional<double> ServiceHistoryEntry::readCost(const QString& text)
{
    QString typed = text.trimmed();
    // A decimal comma works like a point: 12,50 gives 12.5. With both, 1,234.50 becomes 1.234.50
    // and is refused.
    typed.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double amount = QLocale::c().toDouble(typed, &ok);
    // The parser takes inf and nan as numbers; isfinite turns them away.
    return ok && std::isfinite(amount) ? std::optional<double>(amount) : std::nullopt;
}

} // namespace pelorin
