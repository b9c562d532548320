/*
 * Holds the rules that decide which items a report shows, in which order, under which heading and
 * with which wording. expiryFilterKeeps is the centre: both the filtered list and the date counts
 * ask it, so a changed limit reaches both at once. A report is normally made by filtering first
 * and grouping afterwards, because expiryGroups keeps the order it is given and does no sorting of
 * its own. Nothing here reads the clock; the caller passes today to each rule that needs it.
 */
#include "app/reports/expiry_report_rules.h"

#include "app/core/texts.h"
#include "app/medical_kit/medical_search.h"

#include <algorithm>

namespace pelorin {

namespace {

// Items without a date sort after every dated one.
constexpr qint64 kExpiryUndatedDays = 9999;

// Both ends are included, so a range of 0 to 15 keeps an item expiring today and one expiring in
// 15 days. An item without a date is in no range.
bool expiryWithin(const ExpiryReportItem& item, const QDate& today, qint64 from, qint64 to)
{
    const std::optional<qint64> days = item.daysFrom(today);
    return days && *days >= from && *days <= to;
}

} // namespace

// The ids must match the strings tested in expiryFilterKeeps; a new entry without a case there
// would give a chip that keeps nothing.
const std::vector<ExpiryFilter>& expiryFilters()
{
    static const std::vector<ExpiryFilter> filters{
        {"all", "Όλα", "All"},
        {"expired", "Ληγμένα", "Expired"},
        {"soon15", "<15μ", "<15d"},
        {"soon30", "<30μ", "<30d"},
        {"soon60", "<60μ", "<60d"},
        {"missing", "Ελλιπή", "Missing"},
        {"missing_all", "❌ Λείπουν", "❌ Absent"},
    };
    return filters;
}

bool expiryFilterKeeps(const QString& filterId, const ExpiryReportItem& item, const QDate& today)
{
    const std::optional<qint64> days = item.daysFrom(today);
    // This filter does not keep everything: it wants an item that is past its date, within 60 days
    // of it, or short. A fully stocked item expiring in 61 days is left out, as is an undated one
    // that is not short.
    if (filterId == QLatin1String("all"))
        return (days && *days <= 60) || item.isShort();
    if (filterId == QLatin1String("expired"))
        return days && *days < 0;
    if (filterId == QLatin1String("soon15"))
        return expiryWithin(item, today, 0, 15);
    if (filterId == QLatin1String("soon30"))
        return expiryWithin(item, today, 0, 30);
    if (filterId == QLatin1String("soon60"))
        return expiryWithin(item, today, 0, 60);
    if (filterId == QLatin1String("missing"))
        return item.isShort();
    // Reads only the flag, so a recorded item with too few pieces is kept by "missing" but not
    // here.
    if (filterId == QLatin1String("missing_all"))
        return item.isMissing;
    return false;
}

std::vector<ExpiryReportItem> expiryFiltered(const std::vector<ExpiryReportItem>& items, const QString& filterId,
                                             const QDate& today)
{
    std::vector<ExpiryReportItem> kept;
    std::copy_if(items.begin(), items.end(), std::back_inserter(kept),
                 [&](const ExpiryReportItem& item) { return expiryFilterKeeps(filterId, item, today); });
    // Expired items come first because their day counts are negative: -5, 0, 12, then the undated
    // ones. The sort must be stable for items with equal days to stay in the order they were read.
    std::stable_sort(kept.begin(), kept.end(), [&](const ExpiryReportItem& a, const ExpiryReportItem& b) {
        return a.daysFrom(today).value_or(kExpiryUndatedDays) < b.daysFrom(today).value_or(kExpiryUndatedDays);
    });
    return kept;
}

ExpiryCounts expiryCounts(const std::vector<ExpiryReportItem>& items, const QDate& today)
{
    ExpiryCounts counts;
    for (const ExpiryReportItem& item : items) {
        // The counts overlap on purpose of the ranges: an item due in 10 days adds one to both
        // soon15 and soon60, so the chips must not be summed to get a number of items.
        counts.expired += expiryFilterKeeps(QStringLiteral("expired"), item, today) ? 1 : 0;
        counts.soon15 += expiryFilterKeeps(QStringLiteral("soon15"), item, today) ? 1 : 0;
        counts.soon60 += expiryFilterKeeps(QStringLiteral("soon60"), item, today) ? 1 : 0;
        counts.missing += item.isShort() ? 1 : 0;
        counts.missingAll += item.isMissing ? 1 : 0;
    }
    return counts;
}

double expiryTotalCost(const std::vector<ExpiryReportItem>& items)
{
    double total = 0;
    for (const ExpiryReportItem& item : items)
        total += item.cost.value_or(0.0);
    return total;
}

// The cases run from most to least urgent and each relies on the earlier ones having returned.
// expiryPdfData uses only the text; the PDF picks its colours by its own rules.
ExpiryReportStatus expiryStatus(const ExpiryReportItem& item, const QDate& today, const QString& language)
{
    static const QColor red(0xF4, 0x43, 0x36);
    static const QColor orange(0xFF, 0x98, 0x00);
    static const QColor amber(0xFF, 0xA0, 0x00);
    static const QColor green(0x4C, 0xAF, 0x50);
    // Tested before the date, since an unrecorded item without one would otherwise be reported as
    // merely lacking a date.
    if (item.isMissing) {
        return {pickText(language, "Δεν έχει καταχωρηθεί (απαιτούνται %1)", "Not recorded (required: %1)")
                    .arg(item.requiredQuantity),
                ExpirySign::NotRecorded, QColor(0xD3, 0x2F, 0x2F)};
    }
    const std::optional<qint64> days = item.daysFrom(today);
    if (!days)
        return {pickText(language, "Λείπει (χωρίς ημερομηνία)", "Missing (no date)"), ExpirySign::Exclamation, red};
    if (*days < 0)
        return {pickText(language, "Ληγμένο εδώ και %1 μέρες", "Expired %1 days ago").arg(-*days),
                ExpirySign::Exclamation, red};
    if (*days == 0)
        return {pickText(language, "Λήγει σήμερα", "Expires today"), ExpirySign::Warning, orange};
    if (*days == 1)
        return {pickText(language, "Λήγει αύριο", "Expires tomorrow"), ExpirySign::Warning, orange};
    // At least 2 days remain here. Up to 15 is orange, 16 to 60 amber, and 61 or more green.
    const QString inDays = pickText(language, "Λήγει σε %1 μέρες", "Expires in %1 days").arg(*days);
    if (*days <= 15)
        return {inDays, ExpirySign::Warning, orange};
    return {inDays, ExpirySign::Clock, *days <= 60 ? amber : green};
}

QString expiryCategoryLabel(const QString& category, const QString& kind, const QString& language)
{
    if (kind == QLatin1String("document"))
        return pickText(language, "Έγγραφα Σκάφους", "Pelorin");
    return medicalCategoryName(category, language);
}

std::vector<ExpiryGroup> expiryGroups(const std::vector<ExpiryReportItem>& items, const QString& language)
{
    std::vector<ExpiryGroup> groups;
    for (const ExpiryReportItem& item : items) {
        const QString label = expiryCategoryLabel(item.category, item.kind, language);
        // Groups are matched by the translated label, not by the category, so two categories that
        // share a label in this language fall into one group.
        auto group = std::find_if(groups.begin(), groups.end(), [&](const ExpiryGroup& g) { return g.label == label; });
        if (group == groups.end())
            group = groups.insert(groups.end(), ExpiryGroup{label, {}});
        group->items.push_back(item);
    }
    return groups;
}

} // namespace pelorin
