#pragma once

#include "app/companies/company_fields.h"
#include "app/core/json_value.h"

#include <QString>
#include <optional>

namespace pelorin {

// The Greek tax number's check: exactly nine ASCII digits whose weighted sum (256 down to 2 on
// the first eight) mod 11, mod 10, equals the ninth.
bool validAfm(const QString& text);

// A VIES address split into street, five-digit postal code and town when it reads
// "street 12345 - town" (hyphen, en or em dash); else the whole text, blanks collapsed, in
// "address".
CompanyTexts splitViesAddress(const QString& text);

// An ISO-8601 date or date-time as dd/MM/yyyy (date-times with a zone by their UTC date);
// anything else unchanged.
QString formattedViesDate(const QString& value);

// A JSON member as text: strings as they stand, numbers and booleans written out, else empty.
QString viesText(const JsonValue& response, const char* key);

// The company columns a valid VIES result fills, or none when it lacks a name or a number.
// `selectedCountry` stands in for a result without a country code.
std::optional<CompanyTexts> viesCompany(const JsonValue& response, const QString& selectedCountry);

// Whether the looked-up company is the one stored with this tax ID: the same number, with or
// without the country code, in any letter case.
bool viesMatchesStoredTaxId(const QString& storedTaxId, const CompanyTexts& lookedUp, const JsonValue& response,
                            const QString& selectedCountry);

// The tax-number field's starting text for a stored tax ID: a Greek "EL" prefix is dropped.
QString viesFieldTextForStoredTaxId(const QString& storedTaxId);

} // namespace pelorin
