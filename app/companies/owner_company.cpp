/*
 * Turns database rows into OwnerCompany values and a company back into a map from column name to
 * text. Both directions walk one table that pairs a text column with the member holding it, so
 * reading and writing cannot drift apart. The id stays outside that table: fromRow reads it as an
 * integer and texts() leaves it out.
 */
#include "app/companies/owner_company.h"

#include <array>

namespace pelorin {

namespace {

struct OwnerCompanyColumn {
    const char* column;
    QString OwnerCompany::*member;
};

// A new text column needs its pair here and a larger array size in both spots. With a size above
// the number of pairs, the rest would hold null names and null members, which both loops would
// use.
const std::array<OwnerCompanyColumn, 13>& ownerCompanyColumns()
{
    static const std::array<OwnerCompanyColumn, 13> columns{{
        {"name", &OwnerCompany::name},
        {"legal_form", &OwnerCompany::legalForm},
        {"tax_id", &OwnerCompany::taxId},
        {"tax_office", &OwnerCompany::taxOffice},
        {"address", &OwnerCompany::address},
        {"phone", &OwnerCompany::phone},
        {"email", &OwnerCompany::email},
        {"trade_name", &OwnerCompany::tradeName},
        {"country", &OwnerCompany::country},
        {"postal_code", &OwnerCompany::postalCode},
        {"city", &OwnerCompany::city},
        {"website", &OwnerCompany::website},
        {"contact_person", &OwnerCompany::contactPerson},
    }};
    return columns;
}

} // namespace

OwnerCompany OwnerCompany::fromRow(const Row& row)
{
    OwnerCompany company;
    company.id = row.value(QStringLiteral("id")).toInt();
    for (const OwnerCompanyColumn& column : ownerCompanyColumns())
        company.*column.member = row.value(QLatin1String(column.column)).toText();
    return company;
}

std::vector<OwnerCompany> OwnerCompany::fromRows(const Rows& rows)
{
    std::vector<OwnerCompany> companies;
    companies.reserve(rows.size());
    for (const Row& row : rows)
        companies.push_back(fromRow(row));
    return companies;
}

CompanyTexts OwnerCompany::texts() const
{
    CompanyTexts texts;
    for (const OwnerCompanyColumn& column : ownerCompanyColumns())
        texts.insert(QLatin1String(column.column), this->*column.member);
    return texts;
}

} // namespace pelorin
