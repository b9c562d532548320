/*
 * Adds up one company's charters, boat expenses, company expenses and vehicle costs for a tax year
 * and the year before. gatherCompanyTaxFigures picks the rows that belong to the company and
 * passes date, cents and label to an accumulator, which drops rows whose date does not count and
 * files the rest by year, month and category. The boats have to be walked first, because they fill
 * the set of boat uuids that company expenses are checked against. The figures are handed over
 * only at the end, so a failure on the way leaves the caller with no partial sums.
 */
#include "app/companies/company_tax_figures.h"

#include "app/companies/company_tax_sources.h"
#include "app/core/errors.h"
#include "app/core/iso_timestamp.h"
#include "app/core/row.h"
#include "app/core/texts.h"
#include "app/finance/charter_payment_totals.h"

#include <algorithm>
#include <cmath>

namespace pelorin {

namespace {

[[noreturn]] void companyTaxTooLarge()
{
    throw FormatError(QStringLiteral("Amounts are too large to add up"),
                      QStringLiteral("Τα ποσά είναι πολύ μεγάλα για άθροιση"));
}

void companyTaxAdd(qint64& total, qint64 amount)
{
    // On overflow the builtin still writes the wrapped sum into total. Throwing at once keeps that
    // value from being used.
    if (__builtin_add_overflow(total, amount, &total))
        companyTaxTooLarge();
}

// The column's number cut to whole cents; missing or NULL is 0, anything else fails.
qint64 companyTaxCents(const Row& row, const QString& column)
{
    const SqlValue value = row.value(column);
    if (value.isNull())
        return 0;
    if (value.isInteger())
        return value.toInt();
    if (value.isReal()) {
        // Cuts toward zero, not down: 1999.9 gives 1999 and -1999.9 gives -1999. The range check
        // below must come before the cast, which is undefined for a real that does not fit.
        const double amount = std::trunc(value.toReal());
        // Beyond ±2^63 no integer of our width holds it.
        if (std::isfinite(amount) && amount < 9223372036854775808.0 && amount >= -9223372036854775808.0)
            return qint64(amount);
    }
    throw FormatError(QStringLiteral("Invalid amount: ") + column, QStringLiteral("Μη έγκυρο ποσό: ") + column);
}

bool companyTaxSameId(const SqlValue& value, qint64 id)
{
    // An id held as a real matches as well, so both 7 and 7.0 stand for boat 7.
    return (value.isInteger() && value.toInt() == id) || (value.isReal() && value.toReal() == double(id));
}

// Adds amounts to the figures of one run.
class CompanyTaxAccumulator {
public:
    // Only a reference to the period is kept, so the period must outlive the accumulator.
    explicit CompanyTaxAccumulator(const CompanyTaxPeriod& period) : m_period(period) { }

    // Revenue when the label is empty, else an expense of that category.
    void add(const SqlValue& date, qint64 cents, const QString& label = {})
    {
        const std::optional<QDate> day = companyTaxDate(date);
        // A row without a usable date is left out silently, unlike a bad amount, which throws.
        if (!day || !counts(*day))
            return;
        const bool revenue = label.isEmpty();
        // counts() lets through only the tax year and the one before, so a different year here is
        // the year before. That year is kept as two totals, without months or categories.
        if (day->year() != m_period.taxYear) {
            companyTaxAdd(revenue ? m_figures.previousRevenue : m_figures.previousExpenses, cents);
            return;
        }
        // QDate months run from 1 to 12, the arrays from 0 to 11.
        const int month = day->month() - 1;
        if (revenue) {
            companyTaxAdd(m_figures.monthlyRevenue[month], cents);
            companyTaxAdd(m_figures.revenueTotal, cents);
            return;
        }
        companyTaxAdd(m_figures.monthlyExpenses[month], cents);
        companyTaxAdd(m_figures.expenseTotal, cents);
        // The label is the key of a category, so costs from different columns or rows that share a
        // label end up in one entry.
        auto category = std::find_if(m_figures.categories.begin(), m_figures.categories.end(),
                                     [&label](const CompanyTaxCategory& known) { return known.label == label; });
        if (category == m_figures.categories.end())
            m_figures.categories.push_back({label, cents});
        else
            companyTaxAdd(category->cents, cents);
    }

    // Moves the figures out, so it must be the last call on the accumulator.
    CompanyTaxFigures take() { return std::move(m_figures); }

private:
    bool counts(const QDate& day) const
    {
        const int year = m_period.taxYear;
        if (day.year() != year && day.year() != year - 1)
            return false;
        if (!m_period.onlyThroughToday)
            return true;
        // With today at 15 March 2025 and tax year 2025, rows up to 15 March count in 2025 and, by
        // the same month and day, in 2024.
        const QDate& today = m_period.today;
        // The same cut for both years, so the year before is compared over the same days.
        if (year == today.year())
            return day.month() < today.month() || (day.month() == today.month() && day.day() <= today.day());
        // For a tax year still to come, only the year before can count: with today in 2025 and tax
        // year 2026, the whole of 2025 is in and nothing of 2026.
        if (year > today.year())
            return day.year() <= today.year();
        // The tax year is already over, so it and the year before count in full.
        return true;
    }

    const CompanyTaxPeriod& m_period;
    CompanyTaxFigures m_figures;
};

} // namespace

std::optional<QDate> companyTaxDate(const SqlValue& value)
{
    if (!value.isText())
        return std::nullopt;
    const std::optional<IsoTimestamp> moment = IsoTimestamp::tryParse(value.toText());
    if (!moment || !moment->isValid())
        return std::nullopt;
    return moment->dateTime().date();
}

std::vector<CompanyTaxCategory> CompanyTaxFigures::breakdown() const
{
    // Sorts a copy, so categories itself stays in the order first met.
    std::vector<CompanyTaxCategory> sorted = categories;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CompanyTaxCategory& a, const CompanyTaxCategory& b) { return a.cents > b.cents; });
    return sorted;
}

CompanyTaxFigures gatherCompanyTaxFigures(const CompanyTaxSources& sources, qint64 companyId,
                                          const CompanyTaxPeriod& period, const QString& language)
{
    const QString startDate = QStringLiteral("start_date");
    const QString expenseDate = QStringLiteral("expense_date");
    const QString amount = QStringLiteral("amount_cents");
    const QString boatId = QStringLiteral("boat_id");
    const QString commissions = pickText(language, "Προμήθειες", "Commissions");
    // Two columns carry the Crew label on purpose of the sum: 50000 cents for the sailor and 30000
    // for the skipper show as one Crew entry of 80000.
    const struct {
        QString column;
        QString label;
    } charterCosts[] = {
        {QStringLiteral("supermarket_cents"), pickText(language, "Τροφοδοσία", "Provisions")},
        {QStringLiteral("diesel_cents"), pickText(language, "Καύσιμα", "Fuel")},
        {QStringLiteral("laundry_cents"), pickText(language, "Πλυντήρια", "Laundry")},
        {QStringLiteral("sailor_cents"), pickText(language, "Πλήρωμα", "Crew")},
        {QStringLiteral("skipper_cents"), pickText(language, "Πλήρωμα", "Crew")},
        {QStringLiteral("other_cents"), pickText(language, "Λοιπά ναύλωσης", "Other charter costs")},
    };
    const QString boatExpenses = pickText(language, "Έξοδα σκαφών", "Boat expenses");
    const QString companyExpenses = pickText(language, "Εταιρικά έξοδα", "Company expenses");
    const QString vehicles = pickText(language, "Οχήματα", "Vehicles");

    CompanyTaxAccumulator accumulator(period);
    QSet<QString> boatUuids;
    for (const Boat& boat : sources.boats) {
        if (!boat.id() || !sources.linkedBoatIds.contains(*boat.id()))
            continue;
        // Collected for each linked boat, even one without charters or expenses, since a company
        // expense may still name it.
        if (boat.uuid())
            boatUuids.insert(*boat.uuid());
        for (const Row& charter : sources.charters) {
            if (!companyTaxSameId(charter.value(boatId), *boat.id()))
                continue;
            const SqlValue date = charter.value(startDate);
            // The amount is read before add() looks at the date, so an invalid amount fails the
            // run even for a charter outside the period.
            accumulator.add(date, companyTaxCents(charter, QStringLiteral("gross_cents")));
            accumulator.add(date, CharterPaymentTotals(charter).commission(), commissions);
            // Costs of 0 are added too. The first charter counted in the tax year therefore
            // creates an entry for each label, with 0 cents where nothing was spent.
            for (const auto& cost : charterCosts)
                accumulator.add(date, companyTaxCents(charter, cost.column), cost.label);
        }
        for (const Row& expense : sources.boatExpenses) {
            if (companyTaxSameId(expense.value(boatId), *boat.id()))
                accumulator.add(expense.value(expenseDate), companyTaxCents(expense, amount), boatExpenses);
        }
    }
    for (const Row& expense : sources.companyExpenses) {
        // An explicit assignment decides alone: an expense assigned to another company stays out
        // even when companyCount is 1.
        const auto assigned = sources.assignments.constFind(expense.value(QStringLiteral("uuid")).toText());
        const bool counts = assigned != sources.assignments.constEnd() ? *assigned == companyId
                                                                       : sources.companyCount == 1;
        if (!counts)
            continue;
        // Tied to a boat of another company: that company's cost, not this one's.
        const SqlValue boatUuid = expense.value(QStringLiteral("boat_uuid"));
        // An expense that names no boat, or holds an empty boat uuid, passes this check and counts
        // for the company.
        if (boatUuid.isText() && !boatUuid.toText().isEmpty() && !boatUuids.contains(boatUuid.toText()))
            continue;
        accumulator.add(expense.value(expenseDate), companyTaxCents(expense, amount), companyExpenses);
    }
    for (const Row& cost : sources.vehicleCosts) {
        if (companyTaxSameId(cost.value(QStringLiteral("company_id")), companyId))
            accumulator.add(cost.value(expenseDate), companyTaxCents(cost, amount), vehicles);
    }
    return accumulator.take();
}

std::optional<Money> companyTaxResult(qint64 revenueCents, qint64 expenseCents)
{
    return Money::fromCents(revenueCents).minus(Money::fromCents(expenseCents));
}

} // namespace pelorin
