#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

namespace pelorin::routes {

inline constexpr char kCompanyExpenses[] = "companyExpenses";
inline constexpr char kCompanyTaxReport[] = "companyTaxReport";

} // namespace pelorin::routes

namespace pelorin {

// language: the code the opener passes on.
struct CompanyExpensesArguments {
    QString language;

    QVariantMap toMap() const;
    static CompanyExpensesArguments fromMap(const QVariantMap& map);
    bool operator==(const CompanyExpensesArguments&) const = default;
};

// companyId: the company shown first.
struct CompanyTaxReportArguments {
    std::optional<qint64> companyId;

    QVariantMap toMap() const;
    static CompanyTaxReportArguments fromMap(const QVariantMap& map);
    bool operator==(const CompanyTaxReportArguments&) const = default;
};

} // namespace pelorin
