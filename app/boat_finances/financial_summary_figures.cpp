/*
 * Turns the raw table rows into the operating result of one company and its boats for a period.
 * compute settles the company first, because which boats are shown and which company expenses
 * count depend on it. It then filters rows by date prefix, groups them by boat, sums each shown
 * boat and derives the totals from those sums. Amounts stay whole hundredths, and the additions
 * and subtractions go through checked helpers, so a sum that overflows throws instead of wrapping.
 * The functions keep no state between calls.
 */
#include "app/boat_finances/financial_summary_figures.h"

#include "app/core/errors.h"
#include "app/core/money.h"
#include "app/finance/boat_finances_money.h"
#include "app/finance/charter_payment_totals.h"

#include <QHash>
#include <QSet>

namespace pelorin {

namespace {

// Boat, company and vehicle expense rows share this column name; it also names the failing figure
// when a combined sum overflows.
const QString kSummaryAmount = QStringLiteral("amount_cents");
// A charter's own costs; the cleaning is not one of them here.
const QString kSummaryChargeCosts[] = {QStringLiteral("supermarket_cents"), QStringLiteral("diesel_cents"),
                                       QStringLiteral("laundry_cents"),     QStringLiteral("sailor_cents"),
                                       QStringLiteral("skipper_cents"),     QStringLiteral("other_cents")};

// Marked noreturn because the helpers below rely on it: after an overflow they must not go on to
// return the wrapped value.
[[noreturn]] void summaryInvalid(const QString& column)
{
    throw FormatError(QStringLiteral("Invalid amount: ") + column);
}

// The column serves only the error text, so a failure tells which figure went out of range.
qint64 summaryAdd(qint64 total, qint64 amount, const QString& column)
{
    // The builtin writes into total, which is this function's own copy, so the caller's running
    // sum is untouched when the throw happens.
    if (__builtin_add_overflow(total, amount, &total))
        summaryInvalid(column);
    return total;
}

// Needed as well as the addition: a result may be negative, but it must not drop below the
// smallest qint64.
qint64 summarySubtract(qint64 total, qint64 amount, const QString& column)
{
    if (__builtin_sub_overflow(total, amount, &total))
        summaryInvalid(column);
    return total;
}

QString summaryText(const Row& row, const QString& column)
{
    // A null column and an empty text give the same empty string, so callers test only isEmpty().
    const SqlValue value = row.value(column);
    return value.isNull() ? QString() : value.toText();
}

// A key column; none when it holds no whole number, so it matches nothing.
std::optional<qint64> summaryId(const Row& row, const QString& column)
{
    const SqlValue value = row.value(column);
    if (value.isInteger())
        return value.toInt();
    // Stays false for a value that is neither integer nor text, so such a key gives none. The text
    // " 12 " gives 12 and "12a" gives none.
    bool ok = false;
    const qint64 id = value.isText() ? value.toText().trimmed().toLongLong(&ok) : 0;
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// What a date text of the period begins with; empty for all years.
QString summaryPrefix(int year, int month)
{
    // Year 0 wins over the month: with year 0 and month 3 the prefix is still empty and no date is
    // filtered out.
    if (year == 0)
        return {};
    // The dash stays even without a month: 2024 gives "2024-", and month 3 makes it "2024-03". The
    // padding to two digits is what lets it match stored dates written that way.
    QString prefix = QString::number(year) + QLatin1Char('-');
    if (month != 0)
        prefix += QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    return prefix;
}

bool summaryWithin(const SqlValue& stored, const QString& prefix)
{
    // For all years even a row without a date counts; once a period is set, a null date falls
    // outside it.
    return prefix.isEmpty() || (!stored.isNull() && stored.toText().startsWith(prefix));
}

} // namespace

bool FinancialSummaryFigures::inPeriod(const SqlValue& stored, int year, int month)
{
    return summaryWithin(stored, summaryPrefix(year, month));
}

std::optional<qint64> FinancialSummaryFigures::effectiveCompany(const Rows& companies, std::optional<qint64> chosen)
{
    const QString id = QStringLiteral("id");
    if (chosen) {
        for (const Row& company : companies) {
            // A company row whose id is unreadable yields none, which never equals a chosen
            // number.
            if (summaryId(company, id) == *chosen)
                return chosen;
        }
    }
    // Also reached when the chosen company is no longer in the list. The result is none for an
    // empty list or when the first row's id is unreadable.
    return companies.empty() ? std::nullopt : summaryId(companies.front(), id);
}

QString FinancialSummaryFigures::money(__int128 hundredths)
{
    return Money::wideText(hundredths);
}

FinancialSummary FinancialSummaryFigures::compute(const FinancialSummaryData& data,
                                                  const FinancialSummaryChoice& choice)
{
    const QString prefix = summaryPrefix(choice.year, choice.month);
    const auto within = [&prefix](const Row& row, const char* column) {
        return summaryWithin(row.value(QLatin1String(column)), prefix);
    };
    FinancialSummary summary;
    summary.company = effectiveCompany(data.companies, choice.company);
    if (summary.company) {
        for (const Row& company : data.companies) {
            if (summaryId(company, QStringLiteral("id")) == summary.company) {
                summary.companyName = summaryText(company, QStringLiteral("name"));
                break;
            }
        }
    }

    // A set, so a boat linked twice to the same company is still one boat.
    QSet<qint64> companyBoats;
    if (summary.company) {
        for (const Row& link : data.boatLinks) {
            const std::optional<qint64> boat = summaryId(link, QStringLiteral("boat_id"));
            if (boat && summaryId(link, QStringLiteral("company_id")) == summary.company)
                companyBoats.insert(*boat);
        }
    }
    QHash<QString, std::optional<qint64>> assignments;
    for (const Row& assignment : data.assignments)
        assignments.insert(summaryText(assignment, QStringLiteral("expense_uuid")),
                           summaryId(assignment, QStringLiteral("company_id")));

    // With two or more companies an expense of none belongs to none of them.
    const bool unassignedCount = data.companies.size() <= 1;
    // These vectors hold pointers into data, which must stay unchanged until the sums are done; no
    // row is copied.
    std::vector<const Row*> considered;
    for (const Row& expense : data.company) {
        const auto assigned = assignments.constFind(summaryText(expense, QStringLiteral("uuid")));
        // An expense without an assignment follows the rule above; an assigned one counts only for
        // the company being shown, and not at all when there is none.
        const bool counts = assigned == assignments.cend() ? unassignedCount
                                                           : summary.company && *assigned == summary.company;
        if (counts)
            considered.push_back(&expense);
    }

    // Each row is looked at once: grouped by the boat it belongs to, then summed per shown boat.
    QHash<qint64, std::vector<const Row*>> chartersOf;
    for (const Row& charter : data.charters) {
        if (const std::optional<qint64> boat = summaryId(charter, QStringLiteral("boat_id"));
            boat && within(charter, "start_date"))
            chartersOf[*boat].push_back(&charter);
    }
    QHash<qint64, std::vector<const Row*>> expensesOf;
    for (const Row& expense : data.expenses) {
        if (const std::optional<qint64> boat = summaryId(expense, QStringLiteral("boat_id"));
            boat && within(expense, "expense_date"))
            expensesOf[*boat].push_back(&expense);
    }
    qint64 companyInPeriod = 0;
    QHash<QString, std::vector<const Row*>> linkedOf;
    for (const Row* expense : considered) {
        if (!within(*expense, "expense_date"))
            continue;
        // Linked expenses are added here too. Their share is taken off again for the overhead once
        // it is known which boats are shown.
        companyInPeriod = summaryAdd(companyInPeriod, BoatFinancesMoney::cents(*expense, kSummaryAmount),
                                     kSummaryAmount);
        // Company expenses name their boat by uuid, while charters and boat expenses use the
        // numeric id, hence two kinds of grouping key.
        const QString boatUuid = summaryText(*expense, QStringLiteral("boat_uuid"));
        if (!boatUuid.isEmpty())
            linkedOf[boatUuid].push_back(expense);
    }

    FinancialSummaryTotals& totals = summary.totals;
    qint64 linkedTotal = 0;
    for (const Boat& boat : data.boats) {
        const std::optional<qint64> boatId = boat.id();
        // With a company, only its linked boats pass, and a boat without an id cannot be linked.
        // Without a company every boat is shown.
        if (summary.company && !(boatId && companyBoats.contains(*boatId)))
            continue;
        FinancialBoatSummary figures;
        figures.name = boat.name();
        qint64 chargeCosts = 0;
        qint64 boatExpenses = 0;
        if (boatId) {
            // value() gives an empty vector for a boat without rows, so its sums stay zero.
            for (const Row* charter : chartersOf.value(*boatId)) {
                figures.gross = summaryAdd(figures.gross,
                                           BoatFinancesMoney::cents(*charter, QStringLiteral("gross_cents")),
                                           QStringLiteral("gross_cents"));
                figures.fees = summaryAdd(figures.fees, CharterPaymentTotals(*charter).commission(),
                                          QStringLiteral("commission"));
                for (const QString& column : kSummaryChargeCosts)
                    chargeCosts = summaryAdd(chargeCosts, BoatFinancesMoney::cents(*charter, column), column);
            }
            for (const Row* expense : expensesOf.value(*boatId))
                boatExpenses = summaryAdd(boatExpenses, BoatFinancesMoney::cents(*expense, kSummaryAmount),
                                          kSummaryAmount);
        }
        qint64 linked = 0;
        const QString uuid = boat.uuid().value_or(QString());
        if (!uuid.isEmpty()) {
            for (const Row* expense : linkedOf.value(uuid))
                linked = summaryAdd(linked, BoatFinancesMoney::cents(*expense, kSummaryAmount), kSummaryAmount);
        }
        figures.costs = summaryAdd(summaryAdd(chargeCosts, boatExpenses, kSummaryAmount), linked, kSummaryAmount);
        // With gross 100000, fees 15000, charter costs 20000, boat expenses 5000 and linked
        // expenses 3000, costs are 28000 and the result is 57000.
        figures.result = summarySubtract(summarySubtract(figures.gross, figures.fees, QStringLiteral("commission")),
                                         figures.costs, kSummaryAmount);
        // Sums linked expenses of shown boats only, so an expense linked to a hidden boat remains
        // in the overhead.
        linkedTotal = summaryAdd(linkedTotal, linked, kSummaryAmount);
        totals.charterRevenue = summaryAdd(totals.charterRevenue, figures.gross, QStringLiteral("gross_cents"));
        totals.platformFees = summaryAdd(totals.platformFees, figures.fees, QStringLiteral("commission"));
        totals.boatExpenses = summaryAdd(totals.boatExpenses, figures.costs, kSummaryAmount);
        // Comes last in the loop because the move empties figures, which the totals above still
        // read.
        summary.boats.push_back(std::move(figures));
    }

    if (summary.company) {
        for (const Row& row : data.vehicleExpenses) {
            if (summaryId(row, QStringLiteral("company_id")) == summary.company && within(row, "expense_date"))
                totals.vehicleExpenses = summaryAdd(totals.vehicleExpenses,
                                                    BoatFinancesMoney::cents(row, kSummaryAmount), kSummaryAmount);
        }
    }
    totals.boatResult = summarySubtract(
        summarySubtract(totals.charterRevenue, totals.platformFees, QStringLiteral("commission")), totals.boatExpenses,
        kSummaryAmount);
    // With 10000 of company expenses in the period and 3000 of them linked to shown boats, 7000 is
    // overhead. Without this subtraction the 3000 would be deducted twice, once in the boat's
    // costs and once here.
    totals.overhead = summarySubtract(companyInPeriod, linkedTotal, kSummaryAmount);
    // Continuing with a boat result of 57000, overhead 7000 and vehicle expenses 4000 leave a
    // total of 46000.
    totals.total = summarySubtract(summarySubtract(totals.boatResult, totals.overhead, kSummaryAmount),
                                   totals.vehicleExpenses, kSummaryAmount);
    return summary;
}

} // namespace pelorin
