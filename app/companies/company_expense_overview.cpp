#include "app/companies/company_expense_overview.h"

#include "app/companies/company_expense_category_info.h"
#include "app/core/texts.h"

#include <QSet>
#include <algorithm>

namespace pelorin {

namespace {

const QString kOverviewAll = QStringLiteral("all");
const QString kOverviewVehicles = QStringLiteral("vehicle_expenses");

bool overviewDigits(const QString& text, int from, int count)
{
    for (int i = from; i < from + count; ++i) {
        if (!text.at(i).isDigit() || text.at(i).unicode() > '9')
            return false;
    }
    return true;
}

// Four digits, a hyphen and two digits.
bool overviewHasMonth(const QString& date)
{
    return date.size() >= 7 && overviewDigits(date, 0, 4) && date.at(4) == QLatin1Char('-') && overviewDigits(date, 5, 2);
}

// A month followed by a hyphen and two digits.
bool overviewHasDay(const QString& date)
{
    return date.size() >= 10 && overviewHasMonth(date) && date.at(7) == QLatin1Char('-') && overviewDigits(date, 8, 2);
}

QString overviewDate(const Row& row)
{
    const SqlValue date = row.value(QStringLiteral("expense_date"));
    return date.isNull() ? QString() : date.toText();
}

QString overviewCode(const Row& row)
{
    const SqlValue code = row.value(QStringLiteral("category_code"));
    return code.isNull() ? QString() : code.toText();
}

QStringList overviewDescending(const QSet<QString>& values)
{
    QStringList list(values.cbegin(), values.cend());
    std::sort(list.begin(), list.end(), std::greater<QString>());
    return list;
}

// The chosen year and month as date prefixes, made once for every row they are checked against.
class OverviewDateFilter {
public:
    explicit OverviewDateFilter(const CompanyOverviewFilters& effective)
        : m_anyYear(effective.year == kOverviewAll)
        , m_anyMonth(effective.month == kOverviewAll)
        , m_year(effective.year + QLatin1Char('-'))
        , m_month(effective.month)
    {
    }
    bool passes(const QString& date) const
    {
        return (m_anyYear || date.startsWith(m_year)) && (m_anyMonth || date.startsWith(m_month));
    }

private:
    bool m_anyYear;
    bool m_anyMonth;
    QString m_year;
    QString m_month;
};

} // namespace

std::vector<const Row*> CompanyOverview::expensesOf(const QString& group) const
{
    std::vector<const Row*> rows;
    for (const Row* expense : expenses) {
        if (CompanyExpenseCategoryInfo::groupCode(overviewCode(*expense)) == group)
            rows.push_back(expense);
    }
    return rows;
}

qint64 CompanyExpenseOverview::paidOf(const CompanyOverviewData& data, const Row& expense)
{
    const SqlValue uuid = expense.value(QStringLiteral("uuid"));
    return data.paidByExpense.value(uuid.isNull() ? QString() : uuid.toText(), 0);
}

bool CompanyExpenseOverview::statusPasses(const QString& status, qint64 amount, qint64 paid)
{
    if (status == QLatin1String("paid"))
        return CompanyExpenseOverview::status(amount, paid) == CompanyPaymentStatus::Paid;
    if (status == QLatin1String("partial"))
        return CompanyExpenseOverview::status(amount, paid) == CompanyPaymentStatus::Partial;
    if (status == QLatin1String("unpaid"))
        return paid == 0;
    return true;
}

CompanyPaymentStatus CompanyExpenseOverview::status(qint64 amount, qint64 paid)
{
    if (paid >= amount)
        return CompanyPaymentStatus::Paid;
    return paid > 0 ? CompanyPaymentStatus::Partial : CompanyPaymentStatus::Unpaid;
}

QHash<QString, QString> CompanyExpenseOverview::names(const Rows& categoryRows, const QString& language)
{
    QHash<QString, QString> names;
    names.insert(kOverviewVehicles, pickText(language, "Έξοδα Οχημάτων", "Vehicle expenses"));
    for (const Row& row : categoryRows) {
        const QString code = row.value(QStringLiteral("code")).toText();
        const SqlValue stored = row.value(language == QLatin1String("el") ? QStringLiteral("name_el") : QStringLiteral("name_en"));
        const QString fallback = stored.isNull() || stored.toText().isEmpty() ? code : stored.toText();
        names.insert(code, CompanyExpenseCategoryInfo::label(code, language, fallback));
    }
    return names;
}

int CompanyExpenseOverview::tilesPerRow(int availableWidth)
{
    return availableWidth >= 660 ? 3 : 2;
}

QString CompanyExpenseOverview::countLine(const CompanyOverview& overview, const CompanyOverviewData& data, const QString& language)
{
    return pickText(language, "Εμφανίζονται", "Showing") + QLatin1Char(' ') + QString::number(overview.expenses.size())
           + QStringLiteral(" / ") + QString::number(data.expenses.size());
}

CompanyOverview CompanyExpenseOverview::derive(const CompanyOverviewData& data, const CompanyOverviewFilters& stored,
                                               int currentYear, const QString& language)
{
    CompanyOverview view;
    // Each expense's date and group once: the options, the filter and the totals all need them.
    std::vector<QString> dates;
    std::vector<QString> codes;
    std::vector<QString> groups;
    dates.reserve(data.expenses.size());
    codes.reserve(data.expenses.size());
    groups.reserve(data.expenses.size());
    QSet<QString> years{QString::number(currentYear).rightJustified(4, QLatin1Char('0'))};
    QSet<QString> months;
    QSet<QString> groupOptions;
    const auto collectDate = [&years, &months](const QString& date) {
        if (overviewHasDay(date))
            years.insert(date.left(4));
        if (overviewHasMonth(date))
            months.insert(date.left(7));
    };
    for (const Row& expense : data.expenses) {
        dates.push_back(overviewDate(expense));
        codes.push_back(overviewCode(expense));
        groups.push_back(CompanyExpenseCategoryInfo::groupCode(codes.back()));
        collectDate(dates.back());
        groupOptions.insert(groups.back());
    }
    std::vector<QString> vehicleDates;
    vehicleDates.reserve(data.vehicleExpenses.size());
    for (const Row& row : data.vehicleExpenses) {
        vehicleDates.push_back(overviewDate(row));
        collectDate(vehicleDates.back());
    }

    view.yearOptions = overviewDescending(years);
    view.effective.year = view.yearOptions.contains(stored.year) ? stored.year : kOverviewAll;
    QSet<QString> offeredMonths;
    for (const QString& month : months) {
        if (view.effective.year == kOverviewAll || month.startsWith(view.effective.year + QLatin1Char('-')))
            offeredMonths.insert(month);
    }
    view.monthOptions = overviewDescending(offeredMonths);
    view.effective.month = view.monthOptions.contains(stored.month) ? stored.month : kOverviewAll;
    view.categoryOptions = QStringList(groupOptions.cbegin(), groupOptions.cend());
    std::sort(view.categoryOptions.begin(), view.categoryOptions.end());
    if (!data.vehicleExpenses.empty())
        view.categoryOptions << kOverviewVehicles;
    view.effective.category = view.categoryOptions.contains(stored.category) ? stored.category : kOverviewAll;
    view.effective.status = stored.status;
    view.names = names(data.categoryRows, language);

    QSet<QString> knownCodes;
    for (const Row& row : data.categoryRows) {
        const QString code = row.value(QStringLiteral("code")).toText();
        knownCodes.insert(code);
        if (CompanyExpenseCategoryInfo::isGroupCode(code)) {
            view.groupCards << code;
            if (view.effective.category == kOverviewAll || view.effective.category == code)
                view.groupTiles << code;
        }
    }
    for (const QString& group : CompanyExpenseCategoryInfo::groupCodes())
        view.totals.perGroup.insert(group, 0);

    const OverviewDateFilter dateFilter(view.effective);
    for (size_t i = 0; i < data.expenses.size(); ++i) {
        const Row& expense = data.expenses[i];
        if (!dateFilter.passes(dates[i]))
            continue;
        if (view.effective.category != kOverviewAll && groups[i] != view.effective.category)
            continue;
        const qint64 amount = expense.value(QStringLiteral("amount_cents")).toInt();
        const qint64 paid = paidOf(data, expense);
        if (!statusPasses(view.effective.status, amount, paid))
            continue;
        view.expenses.push_back(&expense);
        view.totals.companyCharged += amount;
        view.totals.companyPaid += paid;
        view.totals.perGroup[groups[i]] += amount;
        if (!knownCodes.contains(codes[i]))
            view.unknownCategory.push_back(&expense);
    }
    const bool vehiclesPass = view.effective.category == kOverviewAll || view.effective.category == kOverviewVehicles;
    view.vehicleTile = vehiclesPass;
    for (size_t i = 0; vehiclesPass && i < data.vehicleExpenses.size(); ++i) {
        if (!dateFilter.passes(vehicleDates[i]))
            continue;
        const Row& row = data.vehicleExpenses[i];
        view.vehicleRows.push_back(&row);
        view.totals.vehicleCharged += row.value(QStringLiteral("amount_cents")).toInt();
        view.totals.vehiclePaid += row.value(QStringLiteral("paid_cents")).toInt();
    }
    return view;
}

} // namespace pelorin
