/*
 * Maps database rows to Company records and Company records to texts keyed by column. One list
 * pairs each column name with the member that holds it, and both fromRow and texts walk that list,
 * so reading and writing out cover the same columns.
 */
#include "app/companies/company.h"

#include "app/core/records_from_rows.h"

#include <array>

namespace pelorin {

namespace {

struct CompanyStoredColumn {
    const char* column;
    QString Company::*member;
};

// The array size must equal the number of entries: a spare slot would hold null pointers, and both
// loops would follow them.
const std::array<CompanyStoredColumn, 13>& companyStoredColumns()
{
    static const std::array<CompanyStoredColumn, 13> columns{{
        {"name", &Company::name},
        {"legal_form", &Company::legalForm},
        {"tax_id", &Company::taxId},
        {"tax_office", &Company::taxOffice},
        {"address", &Company::address},
        {"phone", &Company::phone},
        {"email", &Company::email},
        {"trade_name", &Company::tradeName},
        {"country", &Company::country},
        {"postal_code", &Company::postalCode},
        {"city", &Company::city},
        {"website", &Company::website},
        {"contact_person", &Company::contactPerson},
    }};
    return columns;
}

} // namespace

Company Company::fromRow(const Row& row)
{
    Company company;
    // The id is read apart because the list holds only text members; texts() therefore leaves it
    // out.
    company.id = row.value(QStringLiteral("id")).toInt();
    for (const CompanyStoredColumn& column : companyStoredColumns())
        company.*column.member = row.value(QLatin1String(column.column)).toText();
    return company;
}

std::vector<Company> Company::fromRows(const Rows& rows)
{
    return recordsFromRows<Company>(rows);
}

CompanyTexts Company::texts() const
{
    CompanyTexts texts;
    for (const CompanyStoredColumn& column : companyStoredColumns())
        texts.insert(QLatin1String(column.column), this->*column.member);
    return texts;
}

} // namespace pelorin
