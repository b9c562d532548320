/*
 * Converts route arguments to string-keyed maps and back, so each key written by toMap must match
 * the one fromMap reads.
 */
#include "app/companies/company_route_names.h"

namespace pelorin {

QVariantMap CompanyExpensesArguments::toMap() const
{
    return {{QStringLiteral("language"), language}};
}

CompanyExpensesArguments CompanyExpensesArguments::fromMap(const QVariantMap& map)
{
    return {map.value(QStringLiteral("language")).toString()};
}

QVariantMap CompanyTaxReportArguments::toMap() const
{
    // No company means no key, which fromMap reads back as nullopt; an id of 0 would remain a
    // value.
    if (!companyId)
        return {};
    return {{QStringLiteral("companyId"), *companyId}};
}

CompanyTaxReportArguments CompanyTaxReportArguments::fromMap(const QVariantMap& map)
{
    const QVariant company = map.value(QStringLiteral("companyId"));
    return {company.isValid() ? std::optional<qint64>(company.toLongLong()) : std::nullopt};
}

} // namespace pelorin
