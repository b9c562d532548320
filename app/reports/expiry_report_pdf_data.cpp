/*
 * Assembles the plain data that the PDF generator draws from the report's items and the raw
 * service and task rows. Items pass through the shared report rules, which filter, sort, group and
 * word them; services get their next date and days left worked out here; tasks are only renamed
 * and given a default status. All day counts start from the date part of the one moment passed in,
 * so the sections cannot disagree about today.
 */
#include "app/reports/expiry_report_pdf_data.h"

#include "app/boats/document_catalogue.h"
#include "app/core/json_value.h"
#include "app/core/texts.h"
#include "app/reports/expiry_report_rules.h"

namespace pelorin {

namespace {

// Returns the first column that is not null, even when its text is empty. Naming the same column
// twice simply reads it with null turned into an empty string.
QString pdfDataFirstText(const Row& row, const char* first, const char* second)
{
    for (const char* column : {first, second}) {
        const SqlValue value = row.value(QString::fromLatin1(column));
        if (!value.isNull())
            return value.toText();
    }
    return QString();
}

// A name kept in both languages, in the report's language first; the other when that one is missing.
QString pdfDataNamed(const Row& row, const char* greek, const char* english, const QString& language)
{
    // The loop tries the two columns in order. For "el" that is Greek then English, for any other
    // language English then Greek, and a blank name counts as missing just as a null does.
    const bool inGreek = language == QLatin1String("el");
    for (const char* column : {inGreek ? greek : english, inGreek ? english : greek}) {
        const SqlValue value = row.value(QString::fromLatin1(column));
        if (!value.isNull() && !value.toText().isEmpty())
            return value.toText();
    }
    return QString();
}

// Numbers are formatted here, while a cost stored as text is passed on exactly as it was written.
// A null cost stays empty so that the card can leave it out.
std::optional<QString> pdfDataServiceCost(const SqlValue& cost)
{
    if (cost.isNull())
        return std::nullopt;
    // A whole amount keeps one decimal (150.0), as the report has always printed it.
    if (cost.isNumber())
        return QString::fromUtf8(JsonValue(cost.toReal()).serialize());
    return cost.toText();
}

// A service without a readable last date, or with an interval below one month, gets neither a next
// date nor days left. The generator then shows it as never done, in grey.
PdfServiceItem pdfDataService(const Row& row, const QString& language, const QDate& today)
{
    PdfServiceItem service;
    service.name = pdfDataNamed(row, "name_el", "name_en", language);
    service.engineLabel = expiryEngineLabel(row.value(QStringLiteral("engine_key")).textOrNull(), language);
    if (const std::optional<QDateTime> last = DocumentCatalogue::storedDate(
            row.value(QStringLiteral("last_service_date"))))
        service.lastServiceDate = last->date();
    const qint64 months = row.value(QStringLiteral("interval_months")).intOrNull().value_or(0);
    if (service.lastServiceDate && months >= 1) {
        service.nextServiceDate = expiryNextServiceDate(*service.lastServiceDate, int(months));
        // Negative once the next service is overdue: due on 1 May and printed on 4 May gives -3.
        service.daysLeft = today.daysTo(*service.nextServiceDate);
    }
    service.cost = pdfDataServiceCost(row.value(QStringLiteral("cost")));
    service.companyName = row.value(QStringLiteral("company_name")).textOrNull();
    return service;
}

} // namespace

// An absent or empty key stands for equipment of no particular engine. For a generator the part
// after "gen" is kept, so "gen2" becomes "Generator 2"; a key that matches no case is shown in
// capitals.
QString expiryEngineLabel(const std::optional<QString>& key, const QString& language)
{
    if (!key || key->isEmpty())
        return pickText(language, "Γενικά", "General");
    if (*key == QLatin1String("port"))
        return pickText(language, "Αριστερή Μηχανή", "Port Engine");
    if (*key == QLatin1String("starboard"))
        return pickText(language, "Δεξιά Μηχανή", "Starboard Engine");
    if (key->startsWith(QLatin1String("gen")))
        return pickText(language, "Γεννήτρια ", "Generator ") + key->mid(3);
    return key->toUpper();
}

QDate expiryNextServiceDate(const QDate& last, int months)
{
    // Months are counted from zero so that division and remainder give year and month. From 30
    // November 2024 plus 15 months the index is 10 + 15 = 25, which is 2 years on and month 2, so
    // February 2026; adding 29 days to its first gives 2 March 2026. The months must not be
    // negative enough to take the index below zero, as the remainder would then name no valid
    // month.
    const int monthIndex = last.month() - 1 + months;
    const QDate firstOfMonth(last.year() + monthIndex / 12, monthIndex % 12 + 1, 1);
    // Starting from the first keeps the date valid whatever the day number; building 31 February
    // directly would give an invalid QDate.
    return firstOfMonth.addDays(last.day() - 1);
}

PdfReportData expiryPdfData(const QString& boatName, const std::vector<ExpiryReportItem>& items,
                            const QString& filterId, const QString& language, const QDateTime& now,
                            const Rows& services, const Rows& tasks)
{
    const QDate today = now.date();
    const std::vector<ExpiryReportItem> filtered = expiryFiltered(items, filterId, today);
    // The counts take the unfiltered items, while the cost and the categories below take the
    // filtered ones. Choosing another filter therefore changes the total but not the chips.
    const ExpiryCounts counts = expiryCounts(items, today);
    PdfReportData data;
    data.boatName = boatName;
    data.dateText = today.toString(QStringLiteral("dd/MM/yyyy"));
    data.expiredCount = counts.expired;
    data.soon15Count = counts.soon15;
    data.soon60Count = counts.soon60;
    data.shortCount = counts.missing;
    data.totalCost = expiryTotalCost(filtered);
    data.language = language;
    for (const ExpiryGroup& group : expiryGroups(filtered, language)) {
        PdfReportCategory category{group.label, {}};
        for (const ExpiryReportItem& item : group.items) {
            PdfReportItem line;
            line.name = item.name(language);
            line.statusText = expiryStatus(item, today, language).text;
            // The quantity is printed only for items with a requirement, as held over required: 2
            // of 5 gives "2/5".
            if (item.requiredQuantity >= 1)
                line.quantityText = QStringLiteral("%1/%2").arg(item.quantity).arg(item.requiredQuantity);
            line.cost = item.cost;
            // An undated item gets 9999 days, which PdfGenerator::lineColorFromDays paints grey; a
            // 0 here would paint it as expiring today.
            line.daysLeft = item.daysFrom(today).value_or(9999);
            category.items.push_back(std::move(line));
        }
        data.categories.push_back(std::move(category));
    }
    for (const Row& row : services)
        data.services.push_back(pdfDataService(row, language, today));
    for (const Row& row : tasks) {
        const QString status = pdfDataFirstText(row, "status", "status");
        data.tasks.push_back({pdfDataNamed(row, "name_el", "name_en", language),
                              pdfDataNamed(row, "role_el", "role_en", language),
                              status.isEmpty() ? QStringLiteral("never") : status});
    }
    return data;
}

} // namespace pelorin
