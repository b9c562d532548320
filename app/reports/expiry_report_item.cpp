/*
 * Turns the rows of an expiry report into ExpiryReportItem values. The small helpers read one
 * SqlValue each and settle what a null or badly formed column becomes, so expiryReportItems can
 * copy columns without checking them. Documents get their names from their code through
 * expiryReportDocumentName, while medical rows bring both names with them. Filtering, sorting and
 * counting are left to the code that receives the list.
 */
#include "app/reports/expiry_report_item.h"

#include "app/boats/document_catalogue.h"
#include "app/boats/document_store.h"
#include "app/reports/expiry_report_names.h"

namespace pelorin {

namespace {

qint64 expiryItemWholeNumber(const SqlValue& value)
{
    if (value.isInteger())
        return value.toInt();
    if (value.isReal())
        return qint64(value.toReal());
    if (value.isText())
        return value.toText().trimmed().toLongLong();
    return 0;
}

// An unreadable or null cost stays empty instead of becoming 0, so a caller can still tell an
// unknown cost from a free item.
std::optional<double> expiryItemCost(const SqlValue& value)
{
    if (value.isNumber())
        return value.toReal();
    if (value.isText()) {
        bool ok = false;
        const double cost = value.toText().trimmed().toDouble(&ok);
        if (ok)
            return cost;
    }
    return std::nullopt;
}

std::optional<QDate> expiryItemDate(const SqlValue& value)
{
    const std::optional<QDateTime> stored = DocumentCatalogue::storedDate(value);
    if (!stored)
        return std::nullopt;
    return stored->date();
}

QString expiryItemText(const SqlValue& value)
{
    return value.isNull() ? QString() : value.toText();
}

} // namespace

std::optional<qint64> ExpiryReportItem::daysFrom(const QDate& today) const
{
    if (!expiryDate)
        return std::nullopt;
    return today.daysTo(*expiryDate);
}

QString ExpiryReportItem::name(const QString& language) const
{
    return language == QLatin1String("el") ? nameEl : nameEn;
}

std::vector<ExpiryReportItem> expiryReportItems(const ExpiryReport& report, bool documentsAllowed, bool medicalAllowed)
{
    std::vector<ExpiryReportItem> items;
    if (documentsAllowed) {
        for (const Row& row : report.documents) {
            // Only a flag of exactly 1 drops the row; a null or unreadable flag reads as 0 and
            // keeps it.
            if (expiryItemWholeNumber(row.value(QStringLiteral("no_expiry"))) == 1)
                continue;
            ExpiryReportItem item;
            item.kind = QStringLiteral("document");
            item.category = expiryItemText(row.value(QStringLiteral("category")));
            const SqlValue code = row.value(QStringLiteral("code"));
            // Without a code both names stay empty, since there is no key to fall back on.
            if (!code.isNull()) {
                const ExpiryReportName name = expiryReportDocumentName(code.toText());
                item.nameEl = name.greek;
                item.nameEn = name.english;
            }
            item.expiryDate = expiryItemDate(row.value(QStringLiteral("expiry_date")));
            // Documents never set requiredQuantity, so it stays 0 and isShort is false for them
            // whatever their quantity.
            item.quantity = expiryItemWholeNumber(row.value(QStringLiteral("quantity")));
            item.cost = expiryItemCost(row.value(QStringLiteral("cost")));
            items.push_back(std::move(item));
        }
    }
    if (medicalAllowed) {
        for (const Row& row : report.medical) {
            ExpiryReportItem item;
            item.kind = QStringLiteral("medical");
            item.category = expiryItemText(row.value(QStringLiteral("category")));
            item.nameEl = expiryItemText(row.value(QStringLiteral("name_el")));
            item.nameEn = expiryItemText(row.value(QStringLiteral("name_en")));
            item.expiryDate = expiryItemDate(row.value(QStringLiteral("expiry_date")));
            item.quantity = expiryItemWholeNumber(row.value(QStringLiteral("quantity")));
            item.requiredQuantity = expiryItemWholeNumber(row.value(QStringLiteral("required_quantity")));
            item.cost = expiryItemCost(row.value(QStringLiteral("cost")));
            item.isMissing = expiryItemWholeNumber(row.value(QStringLiteral("is_missing"))) == 1;
            items.push_back(std::move(item));
        }
    }
    return items;
}

} // namespace pelorin
