/*
 * Turns expense rows and vehicle costs into the filtered lists, filter options and totals of an
 * overview. The row constructors parse dates, codes and amounts once, so derive() can filter by
 * comparing numbers. derive() first builds the options from all the data, replaces stored year,
 * month and category choices that are no longer offered, and only then filters and sums. The
 * result points into the data it was given, which must outlive it and not move.
 */
#include "app/companies/company_expense_overview.h"

#include "app/companies/company_expense_category_info.h"
#include "app/core/texts.h"

#include <QSet>
#include <algorithm>

namespace pelorin {

namespace {

// The value of the year, month and category filters that means no restriction.
const QString kOverviewAll = QStringLiteral("all");
const QString kOverviewVehicles = QStringLiteral("vehicle_expenses");

char16_t overviewUnit(const QString& text, qsizetype i)
{
    return text.at(i).unicode();
}

// A text's leading characters are ASCII where these look, so its bytes stand at the same places.
char16_t overviewUnit(QByteArrayView text, qsizetype i)
{
    // The cast keeps a byte of a multi-byte letter at 128 or above, where it cannot pass for a
    // digit.
    return uchar(text.at(i));
}

// Accepts ASCII digits only. It does not check the length, so callers compare the size first.
template <typename Text> bool overviewDigits(const Text& text, int from, int count)
{
    for (int i = from; i < from + count; ++i) {
        const char16_t unit = overviewUnit(text, i);
        if (unit < '0' || unit > '9')
            return false;
    }
    return true;
}

// Meant for characters overviewDigits() has accepted. For "2024-07", from 5 and count 2 read '0'
// and '7' and give 7.
template <typename Text> int overviewNumber(const Text& text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i)
        value = value * 10 + (overviewUnit(text, i) - '0');
    return value;
}

// The year the year filter matches (four digits and a hyphen), the year of a date that begins
// with a day and the month of one that begins with a month, as numbers: the options are made
// from them and the filters compare them without cutting a text per row.
template <typename Text> void overviewDateParts(const Text& date, int& leadingYear, int& year, int& month)
{
    // Each part is set only once the text has proved long enough and well formed, and the others
    // keep the caller's values. "2024-07-15" sets all three, "2024-07" the leading year and the
    // month, "2024-" the leading year alone.
    if (date.size() < 5 || !overviewDigits(date, 0, 4) || overviewUnit(date, 4) != '-')
        return;
    leadingYear = overviewNumber(date, 0, 4);
    if (date.size() < 7 || !overviewDigits(date, 5, 2))
        return;
    // Year and month share one number, 2024 and 7 giving 202407, which derive() splits again with
    // / 100 and % 100.
    month = leadingYear * 100 + overviewNumber(date, 5, 2);
    if (date.size() >= 10 && overviewUnit(date, 7) == '-' && overviewDigits(date, 8, 2))
        year = leadingYear;
}

// Read where the value holds its bytes, so no text is made for it.
void overviewDateParts(const SqlValue& date, int& leadingYear, int& year, int& month)
{
    // Without held bytes the value is read as text, and a null leaves the three parts untouched.
    if (const std::optional<QByteArrayView> bytes = date.utf8IfHeld())
        overviewDateParts(*bytes, leadingYear, year, month);
    else if (!date.isNull())
        overviewDateParts(date.toText(), leadingYear, year, month);
}

QString overviewText(const SqlValue& value)
{
    return value.isNull() ? QString() : value.toText();
}

// The position of the code's group in groupCodes(). derive() uses it as a vector index, so
// groupCode() has to answer with a listed code for whatever it is given.
int overviewGroup(const QString& code)
{
    return int(CompanyExpenseCategoryInfo::groupCodes().indexOf(CompanyExpenseCategoryInfo::groupCode(code)));
}

QString overviewCode(const Row& row)
{
    return overviewText(row.value(QStringLiteral("category_code")));
}

// Sorting as text gives newest first because years and months are zero-padded to a fixed width:
// "2024-10" comes before "2024-09".
QStringList overviewDescending(const QSet<QString>& values)
{
    QStringList list(values.cbegin(), values.cend());
    std::sort(list.begin(), list.end(), std::greater<QString>());
    return list;
}

// The chosen year and month as numbers, made once for every row they are checked against. The
// options they come from are four-digit years and months of such years.
class OverviewDateFilter {
public:
    // The month is built by the same formula as in overviewDateParts(), "2024-07" giving 2024 *
    // 100 + 7 = 202407; the two must stay alike or no row would match. The -1 of an open filter is
    // never compared.
    explicit OverviewDateFilter(const CompanyOverviewFilters& effective)
        : m_anyYear(effective.year == kOverviewAll), m_anyMonth(effective.month == kOverviewAll),
          m_year(m_anyYear ? -1 : effective.year.toInt()),
          m_month(m_anyMonth ? -1 : effective.month.left(4).toInt() * 100 + effective.month.mid(5).toInt())
    {
    }
    bool passes(int leadingYear, int month) const
    {
        return (m_anyYear || leadingYear == m_year) && (m_anyMonth || month == m_month);
    }

private:
    // The flags are declared before the numbers because members are initialised in this order and
    // the numbers read the flags.
    bool m_anyYear;
    bool m_anyMonth;
    int m_year;
    int m_month;
};

// The payment filter, resolved once for every row it is checked against.
enum class OverviewStatusFilter { All, Paid, Partial, Unpaid };

// A status text not known here filters nothing, which matters because derive() takes the stored
// status over unchecked.
OverviewStatusFilter overviewStatusFilter(const QString& status)
{
    if (status == QLatin1String("paid"))
        return OverviewStatusFilter::Paid;
    if (status == QLatin1String("partial"))
        return OverviewStatusFilter::Partial;
    if (status == QLatin1String("unpaid"))
        return OverviewStatusFilter::Unpaid;
    return OverviewStatusFilter::All;
}

bool overviewStatusPasses(OverviewStatusFilter filter, qint64 amount, qint64 paid)
{
    switch (filter) {
    case OverviewStatusFilter::Paid:
        return CompanyExpenseOverview::status(amount, paid) == CompanyPaymentStatus::Paid;
    case OverviewStatusFilter::Partial:
        return CompanyExpenseOverview::status(amount, paid) == CompanyPaymentStatus::Partial;
    // Asks for no payment directly instead of going through status(), which calls an expense of
    // amount 0 paid; such an expense with nothing paid passes both filters.
    case OverviewStatusFilter::Unpaid:
        return paid == 0;
    case OverviewStatusFilter::All:
        break;
    }
    return true;
}

} // namespace

CompanyOverviewExpense::CompanyOverviewExpense(Row row) : Row(std::move(row))
{
    CompanyOverviewExpenseColumns columns;
    read(columns);
}

// Passing the same columns for many rows lets a category code decoded for one row serve the next
// ones.
CompanyOverviewExpense::CompanyOverviewExpense(Row row, CompanyOverviewExpenseColumns& columns) : Row(std::move(row))
{
    read(columns);
}

// Reads from the row already moved into this object, so it may run only after the base is
// constructed.
void CompanyOverviewExpense::read(CompanyOverviewExpenseColumns& columns)
{
    uuid = overviewText(columns.uuid.of(*this));
    const SqlValue& storedCode = columns.code.of(*this);
    const std::optional<QByteArrayView> codeBytes = storedCode.utf8IfHeld();
    if (!codeBytes) {
        code = overviewText(storedCode);
        group = overviewGroup(code);
    } else {
        // Looked up without a copy of the bytes; only a code not met before is kept.
        auto known = columns.codes.constFind(QByteArray::fromRawData(codeBytes->data(), codeBytes->size()));
        if (known == columns.codes.cend()) {
            const QString text = QString::fromUtf8(*codeBytes);
            // The lookup key only wrapped the row's bytes, so the stored key is a real copy that
            // stays valid without the row.
            known = columns.codes.insert(codeBytes->toByteArray(), {text, overviewGroup(text)});
        }
        code = known->code;
        group = known->group;
    }
    amount = columns.amount.of(*this).toInt();
    overviewDateParts(columns.date.of(*this), leadingYear, year, month);
}

CompanyOverviewVehicleCost::CompanyOverviewVehicleCost(Row row)
    : Row(std::move(row)), title(value(QStringLiteral("title")).toText()),
      date(overviewText(value(QStringLiteral("expense_date")))), amount(value(QStringLiteral("amount_cents")).toInt()),
      paid(value(QStringLiteral("paid_cents")).toInt())
{
    overviewDateParts(date, leadingYear, year, month);
}

// The list holds plain rows, so the group is worked out again from the category code. Only
// expenses that passed the filters are searched, and their order is kept.
std::vector<const Row*> CompanyOverview::expensesOf(const QString& group) const
{
    std::vector<const Row*> rows;
    for (const Row* expense : expenses) {
        if (CompanyExpenseCategoryInfo::groupCode(overviewCode(*expense)) == group)
            rows.push_back(expense);
    }
    return rows;
}

// A null uuid becomes an empty text, as in the parsed expense, so both overloads look up the same
// key. An expense without an entry counts as 0 paid.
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
    return overviewStatusPasses(overviewStatusFilter(status), amount, paid);
}

CompanyPaymentStatus CompanyExpenseOverview::status(qint64 amount, qint64 paid)
{
    // Tested first so that overpayment counts as paid. For an amount of 100, paying 100 or 120 is
    // Paid, 40 is Partial and 0 is Unpaid; an amount of 0 is Paid from the start.
    if (paid >= amount)
        return CompanyPaymentStatus::Paid;
    return paid > 0 ? CompanyPaymentStatus::Partial : CompanyPaymentStatus::Unpaid;
}

// Maps category codes to display names. A missing or empty name in the chosen language falls back
// to the code, and label() has the last word. Any language other than "el" reads the English
// column.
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

// Shown count against the full count, as in "Showing 3 / 12"; vehicle costs are in neither number.
QString CompanyExpenseOverview::countLine(const CompanyOverview& overview, const CompanyOverviewData& data,
                                          const QString& language)
{
    return pickText(language, "Εμφανίζονται", "Showing") + QLatin1Char(' ') + QString::number(overview.expenses.size())
        + QStringLiteral(" / ") + QString::number(data.expenses.size());
}

// Works in a fixed order: the effective year decides which months are offered, and the filtering
// needs the effective choices. The stored filters stay as they are; what was really applied is in
// view.effective.
CompanyOverview CompanyExpenseOverview::derive(const CompanyOverviewData& data, const CompanyOverviewFilters& stored,
                                               int currentYear, const QString& language)
{
    CompanyOverview view;
    const QStringList& groupCodes = CompanyExpenseCategoryInfo::groupCodes();
    // Distinct years and months as numbers first, only they become texts; the rows come by
    // date, so a value like the one before is already in.
    QSet<int> yearNumbers;
    QSet<int> monthNumbers;
    // No collected value is negative, so -1 never hides the first one. The comparison only saves
    // inserts; the sets drop repeats even if rows come in another order.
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
    // Vehicle costs add their dates too, so a month with nothing but vehicle costs can still be
    // chosen.
    for (const CompanyOverviewVehicleCost& cost : data.vehicleExpenses)
        collectDate(cost.year, cost.month);
    // The current year is offered even without any rows. Padding keeps four digits, so 987 becomes
    // "0987".
    QSet<QString> years{QString::number(currentYear).rightJustified(4, QLatin1Char('0'))};
    for (const int year : yearNumbers)
        years.insert(QString::number(year).rightJustified(4, QLatin1Char('0')));
    QSet<QString> months;
    for (const int month : monthNumbers)
        months.insert(QString::number(month / 100).rightJustified(4, QLatin1Char('0')) + QLatin1Char('-')
                      + QString::number(month % 100).rightJustified(2, QLatin1Char('0')));

    view.yearOptions = overviewDescending(years);
    // A stored year without rows, such as one whose last expense was deleted, falls back to all
    // unless it is the current year.
    view.effective.year = view.yearOptions.contains(stored.year) ? stored.year : kOverviewAll;
    // Months are narrowed by the effective year, not the stored one. With 2024 in effect, a stored
    // "2023-11" is not offered and the month falls back to all.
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
    // Added after the sort so that the vehicle entry stays last, and only when there are vehicle
    // costs.
    if (!data.vehicleExpenses.empty())
        view.categoryOptions << kOverviewVehicles;
    view.effective.category = view.categoryOptions.contains(stored.category) ? stored.category : kOverviewAll;
    view.effective.status = stored.status;
    view.names = names(data.categoryRows, language);

    QSet<QString> knownCodes;
    for (const Row& row : data.categoryRows) {
        const QString code = row.value(QStringLiteral("code")).toText();
        knownCodes.insert(code);
        // Cards and tiles follow the order of the category rows. The category filter narrows the
        // tiles but not the cards.
        if (CompanyExpenseCategoryInfo::isGroupCode(code)) {
            view.groupCards << code;
            if (view.effective.category == kOverviewAll || view.effective.category == code)
                view.groupTiles << code;
        }
    }
    std::vector<qint64> perGroup(size_t(groupCodes.size()), 0);

    const OverviewDateFilter dateFilter(view.effective);
    const bool anyCategory = view.effective.category == kOverviewAll;
    // This is -1 when vehicles are chosen; no expense has that group, so the loop below then skips
    // every company expense.
    const qsizetype chosenGroup = groupCodes.indexOf(view.effective.category);
    const OverviewStatusFilter statusFilter = overviewStatusFilter(view.effective.status);
    for (const CompanyOverviewExpense& expense : data.expenses) {
        if (!dateFilter.passes(expense.leadingYear, expense.month))
            continue;
        if (!anyCategory && expense.group != chosenGroup)
            continue;
        const qint64 paid = paidOf(data, expense);
        if (!overviewStatusPasses(statusFilter, expense.amount, paid))
            continue;
        view.expenses.push_back(&expense);
        view.totals.companyCharged += expense.amount;
        view.totals.companyPaid += paid;
        perGroup[size_t(expense.group)] += expense.amount;
        // An expense whose code has no category row is listed here in addition; it stays in the
        // totals and in its group's sum.
        if (!knownCodes.contains(expense.code))
            view.unknownCategory.push_back(&expense);
    }
    // Groups without a matching expense get an entry of 0 as well.
    for (size_t group = 0; group < perGroup.size(); ++group)
        view.totals.perGroup.insert(groupCodes[qsizetype(group)], perGroup[group]);
    // Vehicle costs obey the date and category filters but not the payment status, and their sums
    // stay apart from the company's. The tile is set by the category alone, even when no cost
    // matches.
    const bool vehiclesPass = anyCategory || view.effective.category == kOverviewVehicles;
    view.vehicleTile = vehiclesPass;
    for (size_t i = 0; vehiclesPass && i < data.vehicleExpenses.size(); ++i) {
        const CompanyOverviewVehicleCost& cost = data.vehicleExpenses[i];
        if (!dateFilter.passes(cost.leadingYear, cost.month))
            continue;
        view.vehicleRows.push_back(&cost);
        view.totals.vehicleCharged += cost.amount;
        view.totals.vehiclePaid += cost.paid;
    }
    return view;
}

} // namespace pelorin
