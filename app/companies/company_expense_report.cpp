/*
 * Builds the content of the company expenses report from the loaded data and the screen's filters.
 * The overview's derive() does the filtering; its expenses and vehicle costs then become entries
 * of one common shape, are sorted by date, and are summed into the totals and the per-category
 * sums. The sums are taken from the entries alone, so they match what the report lists.
 */
#include "app/companies/company_expense_report.h"

#include "app/companies/company_expense_category_info.h"
#include "app/core/texts.h"

#include <algorithm>

namespace pelorin {

namespace {

const QString kReportAll = QStringLiteral("all");
const QString kReportVehicles = QStringLiteral("vehicle_expenses");

QString reportText(const Row& row, const char* column)
{
    const SqlValue value = row.value(QLatin1String(column));
    return value.isNull() ? QString() : value.toText();
}

// An id that matches no company, like a missing id, falls through to the general word.
QString reportCompanyLabel(std::optional<qint64> companyId, const std::vector<Company>& companies,
                           const QString& language)
{
    if (companyId) {
        for (const Company& company : companies) {
            if (company.id == *companyId)
                return company.name;
        }
    }
    return pickText(language, "Εταιρεία", "Company");
}

} // namespace

CompanyReportContent CompanyExpenseReport::content(const CompanyOverviewData& data,
                                                   const CompanyOverviewFilters& stored,
                                                   std::optional<qint64> companyId,
                                                   const std::vector<Company>& companies, int currentYear,
                                                   const QString& language)
{
    // The view points into data and is used only within this call. The filters are read from
    // view.effective rather than from stored, so the period and file name tell what was applied.
    const CompanyOverview view = CompanyExpenseOverview::derive(data, stored, currentYear, language);
    const CompanyOverviewFilters& filters = view.effective;
    CompanyReportContent report;
    report.labels = view.names;
    report.companyLabel = reportCompanyLabel(companyId, companies, language);
    report.period = (filters.year == kReportAll ? pickText(language, "Όλα τα έτη", "All years") : filters.year)
        + QStringLiteral(" · ")
        + (filters.month == kReportAll ? pickText(language, "Όλοι οι μήνες", "All months") : filters.month);
    // Company 7 with year 2025 and no month filter gives a name ending in 7_2025_all.pdf; without
    // a company the first part is "all" too.
    report.fileName = QStringLiteral("Pelorin_CompanyExpenses_%1_%2_%3.pdf")
                          .arg(companyId ? QString::number(*companyId) : kReportAll, filters.year, filters.month);

    report.entries.reserve(view.expenses.size() + view.vehicleRows.size());
    for (const Row* expense : view.expenses) {
        report.entries.push_back({reportText(*expense, "expense_date"),
                                  CompanyExpenseCategoryInfo::groupCode(reportText(*expense, "category_code")),
                                  reportText(*expense, "title"), expense->value(QStringLiteral("amount_cents")).toInt(),
                                  CompanyExpenseOverview::paidOf(data, *expense)});
    }
    // The screen lists every vehicle cost whatever its payment; the report filters them too.
    for (const Row* row : view.vehicleRows) {
        const qint64 amount = row->value(QStringLiteral("amount_cents")).toInt();
        const qint64 paid = row->value(QStringLiteral("paid_cents")).toInt();
        if (CompanyExpenseOverview::statusPasses(filters.status, amount, paid))
            report.entries.push_back(
                {reportText(*row, "expense_date"), kReportVehicles, reportText(*row, "title"), amount, paid});
    }
    // Dates compare as texts, which puts "2025-03-01" before "2025-02-28" and empty dates last.
    // The sort is stable, so entries of the same date keep their order, expenses ahead of vehicle
    // costs.
    std::stable_sort(report.entries.begin(), report.entries.end(),
                     [](const CompanyReportEntry& a, const CompanyReportEntry& b) { return a.date > b.date; });

    for (const CompanyReportEntry& entry : report.entries) {
        report.total += entry.amount;
        report.paid += entry.paid;
        // Categories stay in the order they are first met, so the one with the newest entry leads.
        // Amounts 5000, 2000 and 3000 in categories A, B and A give A 8000, then B 2000.
        const auto found = std::find_if(report.categoryTotals.begin(), report.categoryTotals.end(),
                                        [&entry](const auto& sum) { return sum.first == entry.category; });
        if (found == report.categoryTotals.end())
            report.categoryTotals.emplace_back(entry.category, entry.amount);
        else
            found->second += entry.amount;
    }
    return report;
}

} // namespace pelorin
