#pragma once

#include "app/companies/company.h"
#include "app/companies/company_fields.h"

#include <QString>
#include <QStringList>

namespace pelorin {

enum class CompanyIconKind { Boat, Group, Briefcase, Building };

// The card's icon for a legal form: shipping forms a boat, partnerships and cooperatives a
// group, sole traders a briefcase, anything else a building.
CompanyIconKind companyIconKind(const QString& legalForm);

// The labels (without " *") of the required columns whose trimmed text is empty, in dialog order.
QStringList companyMissingLabels(const CompanyTexts& company, const QString& language);

// The dialog's starting texts: the prefill's value, else the company's, else empty.
CompanyTexts companyStartingTexts(const Company& company, const CompanyTexts& prefill);

// The billing details shared as plain text, and the share's subject.
QString companyBillingText(const Company& company, const QString& language);
QString companyBillingSubject(const Company& company, const QString& language);

// The card's detail lines ("label: value") of the non-blank columns.
QStringList companyCardLines(const Company& company, const QString& language);

} // namespace pelorin
