#pragma once

#include "app/companies/company.h"
#include "app/companies/company_expense_overview.h"

#include <QHash>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace pelorin {

// One line of the company expenses report: an expense or a vehicle cost.
struct CompanyReportEntry {
    QString date;
    QString category; // a group code or "vehicle_expenses"
    QString title;
    qint64 amount = 0;
    qint64 paid = 0;
};

// What the company expenses report prints, from the overview data and the filters in the
// form the overview shows them.
struct CompanyReportContent {
    QString companyLabel;
    QString period; // "2025 · 2025-03", "All years · All months"
    QString fileName; // "Pelorin_CompanyExpenses_3_2025_2025-03.pdf"
    // Latest first; equal dates keep the expenses' order, vehicle costs after them.
    std::vector<CompanyReportEntry> entries;
    qint64 total = 0;
    qint64 paid = 0;
    // Category and its sum, in the order the categories first occur in the entries.
    std::vector<std::pair<QString, qint64>> categoryTotals;
    QHash<QString, QString> labels; // category code to its name

    qint64 outstanding() const { return total - paid; }
    // The label of a category, the code itself without one.
    QString label(const QString& category) const { return labels.value(category, category); }
};

class CompanyExpenseReport {
public:
    CompanyExpenseReport() = delete;

    // A held year, month or category the overview no longer offers counts as "all", in the
    // entries, the period line and the file name alike; the payment filter also applies to
    // the vehicle costs. companies: the owner's companies, for the selected one's name.
    static CompanyReportContent content(const CompanyOverviewData& data, const CompanyOverviewFilters& stored,
                                        std::optional<qint64> companyId, const std::vector<Company>& companies,
                                        int currentYear, const QString& language);
};

} // namespace pelorin
