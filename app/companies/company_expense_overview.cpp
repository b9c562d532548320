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
    return date.size() >= 7 && overviewDigits(date, 0, 4) && date.at(4) == QLatin1Char('-')
        && overviewDigits(date, 5, 2);
}

// A month followed by a hyphen and two digits.
bool overviewHasDay(const QString& date)
{
    return date.size() >= 10 && overviewHasMonth(date) && date.at(7) == QLatin1Char('-') && overviewDigits(date, 8, 2);
}

QString overviewText(const Row& row, const QString& column)
{
    const SqlValue& value = row.value(column);
    return value.isNull() ? QString() : value.toText();
}

QString overviewCode(const Row& row)
{
    return overviewText(row, QStringLiteral("category_code"));
}

// The year of a date that begins with a day and the month of one that begins with a month, as
// numbers: the options are made from them without cutting a text per row.
void overviewDateParts(const QString& date, int& year, int& month)
{
    if (!overviewHasMonth(date))
        return;
    const auto digits = [&date](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i)
            value = value * 10 + (date.at(i).unicode() - '0');
        return value;
    };
    month = digits(0, 4) * 100 + digits(5, 2);
    if (overviewHasDay(date))
        year = month / 100;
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
        : m_anyYear(effective.year == kOverviewAll), m_anyMonth(effective.month == kOverviewAll),
          m_year(effective.year + QLatin1Char('-')), m_month(effective.month)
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

CompanyOverviewExpense::CompanyOverviewExpense(Row row)
    : Row(std::move(row)), uuid(overviewText(*this, QStringLiteral("uuid"))),
      date(overviewText(*this, QStringLiteral("expense_date"))), code(overviewCode(*this)),
      group(int(CompanyExpenseCategoryInfo::groupCodes().indexOf(CompanyExpenseCategoryInfo::groupCode(code)))),
      amount(value(QStringLiteral("amount_cents")).toInt())
{
    overviewDateParts(date, year, month);
}

CompanyOverviewVehicleCost::CompanyOverviewVehicleCost(Row row)
    : Row(std::move(row)), title(value(QStringLiteral("title")).toText()),
      date(overviewText(*this, QStringLiteral("expense_date"))), amount(value(QStringLiteral("amount_cents")).toInt()),
      paid(value(QStringLiteral("paid_cents")).toInt())
{
    overviewDateParts(date, year, month);
}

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
    const SqlValue& uuid = expense.value(QStringLiteral("uuid"));
    return data.paidByExpense.value(uuid.isNull() ? QString() : uuid.toText(), 0);
}

qint64 CompanyExpenseOverview::paidOf(const CompanyOverviewData& data, const CompanyOverviewExpense& expense)
{
    return data.paidByExpense.value(expense.uuid, 0);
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
        const SqlValue& stored = row.value(language == QLatin1String("el") ? QStringLiteral("name_el")
                                                                           : QStringLiteral("name_en"));
        const QString fallback = stored.isNull() || stored.toText().isEmpty() ? code : stored.toText();
        names.insert(code, CompanyExpenseCategoryInfo::label(code, language, fallback));
    }
    return names;
}

int CompanyExpenseOverview::tilesPerRow(int availableWidth)
{
    return availableWidth >= 660 ? 3 : 2;
}

QString CompanyExpenseOverview::countLine(const CompanyOverview& overview, const CompanyOverviewData& data,
                                          const QString& language)
{
    return pickText(language, "Εμφανίζονται", "Showing") + QLatin1Char(' ') + QString::number(overview.expenses.size())
        + QStringLiteral(" / ") + QString::number(data.expenses.size());
}

CompanyOverview CompanyExpenseOverview::derive(const CompanyOverviewData& data, const CompanyOverviewFilters& stored,
                                               int currentYear, const QString& language)
{
    CompanyOverview view;
    const QStringList& groupCodes = CompanyExpenseCategoryInfo::groupCodes();
    // Distinct years and months as numbers first, only they become texts; the rows come by
    // date, so a value like the one before is already in.
    QSet<int> yearNumbers;
    QSet<int> monthNumbers;
    int lastYear = -1;
    int lastMonth = -1;
    std::vector<bool> groupSeen(size_t(groupCodes.size()), false);
    const auto collectDate = [&](int year, int month) {
        if (year >= 0 && year != lastYear)
            yearNumbers.insert(year);
        if (month >= 0 && month != lastMonth)
            monthNumbers.insert(month);
        lastYear = year;
        lastMonth = month;
    };
    for (const CompanyOverviewExpense& expense : data.expenses) {
        collectDate(expense.year, expense.month);
        groupSeen[size_t(expense.group)] = true;
    }
    for (const CompanyOverviewVehicleCost& cost : data.vehicleExpenses)
        collectDate(cost.year, cost.month);
    QSet<QString> years{QString::number(currentYear).rightJustified(4, QLatin1Char('0'))};
    for (const int year : yearNumbers)
        years.insert(QString::number(year).rightJustified(4, QLatin1Char('0')));
    QSet<QString> months;
    for (const int month : monthNumbers)
        months.insert(QString::number(month / 100).rightJustified(4, QLatin1Char('0')) + QLatin1Char('-')
                      + QString::number(month % 100).rightJustified(2, QLatin1Char('0')));

    view.yearOptions = overviewDescending(years);
    view.effective.year = view.yearOptions.contains(stored.year) ? stored.year : kOverviewAll;
    QSet<QString> offeredMonths;
    for (const QString& month : months) {
        if (view.effective.year == kOverviewAll || month.startsWith(view.effective.year + QLatin1Char('-')))
            offeredMonths.insert(month);
    }
    view.monthOptions = overviewDescending(offeredMonths);
    view.effective.month = view.monthOptions.contains(stored.month) ? stored.month : kOverviewAll;
    for (size_t group = 0; group < groupSeen.size(); ++group) {
        if (groupSeen[group])
            view.categoryOptions << groupCodes[qsizetype(group)];
    }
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
    std::vector<qint64> perGroup(size_t(groupCodes.size()), 0);

    const OverviewDateFilter dateFilter(view.effective);
    const bool anyCategory = view.effective.category == kOverviewAll;
    const qsizetype chosenGroup = groupCodes.indexOf(view.effective.category);
    for (const CompanyOverviewExpense& expense : data.expenses) {
        if (!dateFilter.passes(expense.date))
            continue;
        if (!anyCategory && expense.group != chosenGroup)
            continue;
        const qint64 paid = paidOf(data, expense);
        if (!statusPasses(view.effective.status, expense.amount, paid))
            continue;
        view.expenses.push_back(&expense);
        view.totals.companyCharged += expense.amount;
        view.totals.companyPaid += paid;
        perGroup[size_t(expense.group)] += expense.amount;
        if (!knownCodes.contains(expense.code))
            view.unknownCategory.push_back(&expense);
    }
    for (size_t group = 0; group < perGroup.size(); ++group)
        view.totals.perGroup.insert(groupCodes[qsizetype(group)], perGroup[group]);
    const bool vehiclesPass = anyCategory || view.effective.category == kOverviewVehicles;
    view.vehicleTile = vehiclesPass;
    for (size_t i = 0; vehiclesPass && i < data.vehicleExpenses.size(); ++i) {
        const CompanyOverviewVehicleCost& cost = data.vehicleExpenses[i];
        if (!dateFilter.passes(cost.date))
            continue;
        view.vehicleRows.push_back(&cost);
        view.totals.vehicleCharged += cost.amount;
        view.totals.vehiclePaid += cost.paid;
    }
    return view;
}

} // namespace pelorin
