/*
 * Turns the loaded rows into the figures of one selected boat and year: ledger lines, money
 * totals, charter days, the annual target and the three-year window. compute walks the charters
 * first, because they supply the uuids that later tie extra receipts to the year, then adds
 * expenses, services, receipts and refuels, and derives net and balances once the sums are
 * complete. Additions are checked for overflow, so a row that would break a total is skipped and
 * the total keeps its value. The ledger lines and the boat are pointers into the data passed in,
 * which must outlive the result.
 */
#include "app/boat_finances/boat_finances_figures.h"

#include "app/charters/charter_legal_calculator.h"
#include "app/core/errors.h"
#include "app/core/json_value.h"
#include "app/finance/boat_finances_money.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelorin {

namespace {

// Callers sum a handful of 64-bit values in 128 bits, where they cannot overflow, and only the
// finished result is cut to the 64-bit range.
qint64 bffSaturate(__int128 value)
{
    return qint64(std::clamp<__int128>(value, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()));
}

// A boat_id that is null or not stored as an integer matches no boat.
bool bffSameBoat(const Row& row, qint64 boatId)
{
    const SqlValue& id = row.value(QStringLiteral("boat_id"));
    return id.isInteger() && id.toInt() == boatId;
}

// Adds every amount to its total, or none of them when one total would leave the integer range.
template <std::size_t N> bool bffAddAll(std::array<qint64*, N> totals, std::array<qint64, N> amounts)
{
    // The sums are kept aside until every addition has passed. If the third of eleven overflows,
    // the first two totals have not been touched yet.
    std::array<qint64, N> sums{};
    for (std::size_t i = 0; i < N; ++i) {
        if (__builtin_add_overflow(*totals[i], amounts[i], &sums[i]))
            return false;
    }
    for (std::size_t i = 0; i < N; ++i)
        *totals[i] = sums[i];
    return true;
}

// False, with the total unchanged, when the sum would leave the integer range.
bool bffAdd(qint64& total, qint64 amount)
{
    qint64 sum = 0;
    // The builtin writes a wrapped value on overflow, so it goes to a local and reaches the total
    // only after the test.
    if (__builtin_add_overflow(total, amount, &sum))
        return false;
    total = sum;
    return true;
}

// A refuel's amount: its total cost, else litres times price per litre; none when unreadable.
std::optional<qint64> bffRefuelAmount(const Row& refuel)
{
    const SqlValue& total = refuel.value(QStringLiteral("total_cost"));
    // A stored total decides alone: when it cannot be read, the litres and price are not tried
    // instead.
    if (!total.isNull())
        return BoatFinancesMoney::euroHundredths(total);
    const SqlValue& liters = refuel.value(QStringLiteral("liters"));
    const SqlValue& price = refuel.value(QStringLiteral("price_per_liter"));
    // A missing factor counts as 0 and makes the amount 0, while a factor that holds something
    // other than a number makes the whole amount unreadable.
    if ((!liters.isNull() && !liters.isNumber()) || (!price.isNull() && !price.isNumber()))
        return std::nullopt;
    return BoatFinancesMoney::euroHundredths(
        SqlValue((liters.isNull() ? 0.0 : liters.toReal()) * (price.isNull() ? 0.0 : price.toReal())));
}

// Year plus years, on the same month and day; a day past the month's end carries over.
QDate bffAddYears(const QDate& date, int years)
{
    // Starting from the first of the month keeps the intermediate date valid. 29 February 2024
    // plus 3 years becomes 1 February 2027 plus 28 days, which is 1 March 2027.
    return QDate(date.year() + years, date.month(), 1).addDays(date.day() - 1);
}

// A text's UTF-8 bytes, read in place where the value holds them.
template <typename Read> auto bffWithUtf8(const SqlValue& text, Read read)
{
    if (const std::optional<QByteArrayView> utf8 = text.utf8IfHeld())
        return read(*utf8);
    // The copy must live until the reader returns, so a reader has to return a value and not a
    // view into the bytes.
    const QByteArray copy = text.toText().toUtf8();
    return read(QByteArrayView(copy));
}

bool bffDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Takes an optional minus and digits up to a required dash: "2024-05-01" gives 2024 and "-5-01"
// gives -5, but "2024" alone gives none.
std::optional<int> bffYearOf(QByteArrayView text)
{
    qsizetype at = 0;
    const bool negative = at < text.size() && text[at] == '-';
    if (negative)
        ++at;
    const qsizetype first = at;
    qint64 value = 0;
    // Stopping after 11 digits keeps the value far inside 64 bits. A longer number then has a
    // digit where the dash must stand and is refused below.
    while (at < text.size() && bffDigit(text[at]) && at - first < 11)
        value = value * 10 + (text[at++] - '0');
    if (at == first || at >= text.size() || text[at] != '-')
        return std::nullopt;
    // Only the year as a number writes it: no leading zero, no "-0".
    if ((at - first > 1 && text[first] == '0') || (negative && value == 0))
        return std::nullopt;
    if (negative)
        value = -value;
    // Checked after the sign is applied, so the lowest int is still accepted.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

// Ten characters alone (or before a last line break, as a pattern's end reads it), or before
// "T" or a blank.
std::optional<QDate> bffDateOf(QByteArrayView text)
{
    const bool ends = text.size() == 10 || (text.size() == 11 && text[10] == '\n');
    // The order of the tests guards the indexing: the length comes first, and the eleventh
    // character is read only when the text is longer than ten.
    if (text.size() < 10 || (!ends && text[10] != 'T' && text[10] != ' ') || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    for (const int at : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!bffDigit(text[at]))
            return std::nullopt;
    }
    const auto number = [&text](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    // The digits may still name no real day, such as 2023-02-30; QDate finds that out and the
    // result is none.
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

double bffProgress(qint64 days, qint64 target)
{
    // A target of zero or less cannot be divided by; it is complete as soon as the days reach it,
    // so 0 days of 0 give 1.0. Otherwise 15 of 20 days give 0.75, and 30 of 20 stop at 1.0.
    if (target <= 0)
        return days >= target ? 1.0 : 0.0;
    return std::clamp(double(days) / double(target), 0.0, 1.0);
}

// Later sources override earlier ones: the default of 20, then the boat's stored target, then the
// JSON entry for the year. With a stored 25 and {"2025": 30}, the year 2025 gets 30 and 2026 gets
// 25.
AnnualCharterTarget bffAnnualTarget(const BoatFinancesData& data, qint64 boatId, int year)
{
    AnnualCharterTarget target;
    const auto config = std::find_if(data.configs.begin(), data.configs.end(),
                                     [&](const Row& row) { return bffSameBoat(row, boatId); });
    if (config != data.configs.end()) {
        const SqlValue& days = config->value(QStringLiteral("annual_charter_target_days"));
        // Clamped before the cast, because converting a double outside the integer's range is
        // undefined. The cast drops fractions, so 20.9 becomes 20.
        target.targetDays = days.isNumber() ? qint64(std::clamp(days.toReal(), -1e15, 1e15)) : 20;
        const SqlValue& json = config->value(QStringLiteral("annual_charter_targets_json"));
        try {
            // A null column is parsed as an empty object, which has no entry for any year and
            // leaves the stored target in place.
            const JsonValue targets = JsonValue::parse(json.isNull() ? QByteArray("{}") : json.toText().toUtf8());
            if (targets.isObject()) {
                const JsonValue* entry = targets.find(QString::number(year));
                if (entry && entry->isNumber())
                    target.targetDays = qint64(std::clamp(entry->toNumber(), -1e15, 1e15));
            }
        } catch (const AppError&) {
            // Invalid target JSON is ignored: the stored default stands.
        }
    }
    return target;
}

} // namespace

std::optional<int> BoatFinancesFigures::yearOf(const SqlValue& date)
{
    if (!date.isText())
        return std::nullopt;
    return bffWithUtf8(date, bffYearOf);
}

std::optional<QDate> BoatFinancesFigures::dateOf(const SqlValue& text)
{
    if (!text.isText())
        return std::nullopt;
    return bffWithUtf8(text, [](QByteArrayView utf8) { return bffDateOf(utf8); });
}

// The window includes its start and excludes its end. Registered on 2019-05-10 with now at
// 2025-06-01, the steps pass 2022-05-10 and 2025-05-10 and return 2025-05-10 to 2028-05-10.
std::optional<std::pair<QDate, QDate>>
BoatFinancesFigures::complianceWindow(const std::optional<QString>& eRegistryDate, const QDateTime& now)
{
    if (!eRegistryDate)
        return std::nullopt;
    const std::optional<QDate> registered = dateOf(SqlValue(*eRegistryDate));
    if (!registered || QDateTime(*registered, QTime(0, 0)) > now)
        return std::nullopt;
    QDate start = *registered;
    QDate end = bffAddYears(start, 3);
    // Each step starts from the previous end, so a day that has carried over stays moved:
    // 2020-02-29 leads to 2023-03-01 and then 2026-03-01.
    while (now >= QDateTime(end, QTime(0, 0))) {
        start = end;
        end = bffAddYears(start, 3);
    }
    return std::make_pair(start, end);
}

// The order of the tests matters: a boat that is both traditional and wooden gets 25. The 75 or
// 105 days need two explicit "no" answers and a known crew answer, since an unanswered question is
// not taken as "no".
std::optional<qint64> BoatFinancesFigures::baseTargetDays(const Boat& boat)
{
    const std::optional<bool> traditional = boat.traditionalCertified();
    const std::optional<bool> wooden = boat.qualifyingWooden();
    const std::optional<bool> crew = boat.crewRequired();
    if (traditional == true)
        return 25;
    if (wooden == true)
        return 50;
    if (traditional == false && wooden == false && crew)
        return *crew ? 75 : 105;
    return std::nullopt;
}

qint64 BoatFinancesFigures::reducedTargetDays(qint64 base, qint64 age)
{
    // The highest age step reached applies. Base 75 at age 12 loses 10 percent, giving 67.5 and so
    // 68 days; an age below 5, even a negative one, reduces nothing.
    const int reduction = age >= 20 ? 20 : age >= 15 ? 15 : age >= 10 ? 10 : age >= 5 ? 5 : 0;
    return qint64(std::floor(double(base) * (100 - reduction) / 100.0 + 0.5));
}

BoatFinancesFigures BoatFinancesFigures::compute(const BoatFinancesData& data, const BoatFinancesSelection& selection,
                                                 const QDateTime& now)
{
    BoatFinancesFigures figures;
    if (!selection.boatId)
        return figures;
    const qint64 boatId = *selection.boatId;
    const int year = selection.year;
    // The rows are looked up by id and not through this boat, so the sums still run when the boat
    // is not in the list. Company expenses and compliance do need it and are then skipped.
    const auto boat = std::find_if(data.boats.begin(), data.boats.end(),
                                   [&](const Boat& b) { return *b.id() == boatId; });
    figures.boat = boat == data.boats.end() ? nullptr : &*boat;

    FinanceOverview& o = figures.overview;
    std::array<qint64, FinanceOverview::CategoryCount>& b = o.breakdown;
    QSet<QString> yearUuids;
    // A set of row indexes, so that a charter failing on both its hours and its money counts once.
    QSet<qsizetype> leftOut;
    qint64 yearHours = 0;
    static const BoatFinancesData::BoatRows kNoRows;
    const auto own = data.rowsOfBoat.constFind(boatId);
    const BoatFinancesData::BoatRows& rows = own == data.rowsOfBoat.cend() ? kNoRows : *own;
    for (const BoatFinancesData::CharterRow& entry : rows.charters) {
        const std::size_t i = entry.index;
        const Row& charter = data.charters[i];
        // The checks run parallel to the charters: the same index must belong to the same charter
        // in both lists.
        const CharterCheck& check = data.charterChecks[i];
        const bool thisYear = entry.year == year;
        if (entry.charterUse) {
            ++figures.charterCount;
            // These totals span all years. A charter whose hours are missing or would overflow is
            // still in charterCount, but is marked as left out.
            const bool counted = check.hours && bffAdd(figures.totalHours, *check.hours);
            if (!counted)
                leftOut.insert(qsizetype(i));
            if (counted && thisYear && !bffAdd(yearHours, *check.hours))
                leftOut.insert(qsizetype(i));
        }
        if (!thisYear)
            continue;
        const SqlValue& uuid = charter.value(QStringLiteral("uuid"));
        // Gathered before the money is looked at, so extra receipts of a charter with unreadable
        // money still count.
        if (uuid.isText())
            yearUuids.insert(uuid.toText());
        CharterLine line{&charter, check.money, check.error, check.greekError};
        if (check.money) {
            const CharterCheck::Money& m = *check.money;
            // The check has read these columns already, so they read here without a failure.
            const auto cost = [&charter](const char* key) {
                return BoatFinancesMoney::cents(charter, QLatin1String(key));
            };
            const qint64 supermarket = cost("supermarket_cents"), diesel = cost("diesel_cents"),
                         laundry = cost("laundry_cents"), sailor = cost("sailor_cents"),
                         skipper = cost("skipper_cents"), other = cost("other_cents");
            // Totals and breakdown are added together or not at all, which keeps them covering the
            // same charters. Gasoline is missing here because only refuels fill it.
            const bool added = bffAddAll<11>(
                {&o.gross, &o.commission, &o.directCosts, &o.received, &b[FinanceOverview::Supermarket],
                 &b[FinanceOverview::Diesel], &b[FinanceOverview::Laundry], &b[FinanceOverview::Cleaning],
                 &b[FinanceOverview::Sailor], &b[FinanceOverview::Skipper], &b[FinanceOverview::Other]},
                {m.gross, m.fee, m.costs, m.receipts, supermarket, diesel, laundry, m.cleaning, sailor, skipper,
                 other});
            if (!added) {
                // The row that would carry a total past the integer range is the one left out.
                const FormatError error(QStringLiteral("Invalid amount: gross_cents"));
                // Dropping the money makes the card show the error and lets the test below count
                // the row as left out.
                line.money.reset();
                line.error = error.text();
                line.greekError = error.text(QStringLiteral("el"));
            }
        }
        if (!line.money) {
            ++figures.moneyLeftOut;
            leftOut.insert(qsizetype(i));
        }
        // Lines without money are kept too, so the ledger lists the charter along with its error.
        figures.yearCharters.push_back(std::move(line));
    }
    figures.chartersLeftOut = int(leftOut.size());
    // Days come from the summed hours, not from adding up the days of each charter.
    figures.totalDays = legalCharterDays(figures.totalHours);

    for (const BoatFinancesData::DatedRow& entry : rows.expenses) {
        if (entry.year != year)
            continue;
        const Row& expense = data.expenses[entry.index];
        // The filter acts before the sum, so boatExpenses, and the net and expenses derived from
        // it, cover only the chosen receipt type.
        if (selection.receiptFilter != QLatin1String("all")
            && expense.value(QStringLiteral("receipt_type")).toText() != selection.receiptFilter)
            continue;
        ExpenseLine line{&expense, std::nullopt, {}, {}};
        try {
            const qint64 amount = BoatFinancesMoney::cents(expense, QStringLiteral("amount_cents"));
            // Throwing here sends an overflow down the same path as an unreadable amount: the line
            // stays listed, without an amount and with its error in both languages.
            if (!bffAdd(o.boatExpenses, amount))
                throw FormatError(QStringLiteral("Invalid amount: amount_cents"));
            line.amount = amount;
        } catch (const AppError& error) {
            line.error = error.text();
            line.greekError = error.text(QStringLiteral("el"));
        }
        figures.yearExpenses.push_back(std::move(line));
    }

    // Company expenses are keyed by the boat's uuid instead of its id, so a boat without one has
    // none. The receipt filter does not apply to them.
    if (figures.boat && figures.boat->uuid()) {
        static const std::vector<BoatFinancesData::DatedRow> kNoCompanyRows;
        const auto company = data.companyExpensesOfBoat.constFind(*figures.boat->uuid());
        const std::vector<BoatFinancesData::DatedRow>& companyRows = company == data.companyExpensesOfBoat.cend()
            ? kNoCompanyRows
            : *company;
        for (const BoatFinancesData::DatedRow& entry : companyRows) {
            if (entry.year != year)
                continue;
            const Row& expense = data.companyExpenses[entry.index];
            try {
                bffAdd(o.companyExpenses, BoatFinancesMoney::cents(expense, QStringLiteral("amount_cents")));
            } catch (const AppError&) {
                // An amount that cannot be counted adds nothing.
            }
        }
    }
    for (const BoatFinancesData::DatedRow& entry : rows.services) {
        if (entry.year != year)
            continue;
        const Row& service = data.serviceHistory[entry.index];
        if (const std::optional<qint64> cost = BoatFinancesMoney::euroHundredths(service.value(QStringLiteral("cost"))))
            bffAdd(o.services, *cost);
    }
    // Extra receipts are matched by charter uuid alone, which is why this loop must follow the one
    // that fills yearUuids.
    for (const Row& receipt : data.extraReceipts) {
        const SqlValue& uuid = receipt.value(QStringLiteral("charter_uuid"));
        if (!uuid.isText() || !yearUuids.contains(uuid.toText()))
            continue;
        try {
            bffAdd(o.cashInHand, BoatFinancesMoney::cents(receipt, QStringLiteral("amount_cents")));
        } catch (const AppError&) {
            // An amount that cannot be counted adds nothing.
        }
    }
    const auto fuel = data.fuelByBoat.find(boatId);
    if (fuel != data.fuelByBoat.end()) {
        for (const Row& refuel : fuel->second) {
            // Refuels are grouped by boat without a parsed year, so it is read here; an unreadable
            // date equals no year and is skipped.
            if (yearOf(refuel.value(QStringLiteral("fuel_date"))) != year)
                continue;
            const SqlValue& type = refuel.value(QStringLiteral("fuel_type"));
            // Every other fuel type, null included, goes to Diesel, on top of the charters' own
            // diesel costs. Refuels enter the breakdown only, not the net or the expenses.
            const bool gasoline = type.isText() && type.toText() == QLatin1String("gasoline");
            if (const std::optional<qint64> amount = bffRefuelAmount(refuel))
                bffAdd(b[gasoline ? FinanceOverview::Gasoline : FinanceOverview::Diesel], *amount);
        }
    }
    // The first operand is widened so that the whole chain runs in 128 bits. Gross 100000,
    // commission 10000, direct 20000, boat 15000, company 5000 and services 8000 give a net of
    // 42000 and expenses of 48000, which leave the commission out.
    o.net = bffSaturate(__int128(o.gross) - o.commission - o.directCosts - o.boatExpenses - o.companyExpenses
                        - o.services);
    o.expenses = bffSaturate(__int128(o.directCosts) + o.boatExpenses + o.companyExpenses + o.services);
    o.receivedInHand = bffSaturate(__int128(o.received) - o.cashInHand);
    o.customerBalance = bffSaturate(__int128(o.gross) - o.received);

    AnnualCharterTarget& target = figures.target;
    // This replaces the whole struct, so the hours and days must be filled in afterwards.
    target = bffAnnualTarget(data, boatId, year);
    target.yearHours = yearHours;
    target.yearDays = legalCharterDays(yearHours);
    const int currentYear = now.date().year();
    // Reaching the target wins over the calendar, so even a future year can be Achieved; the year
    // is compared only when days are lacking.
    if (target.yearDays >= target.targetDays)
        target.status = AnnualCharterTarget::Status::Achieved;
    else
        target.status = year < currentYear ? AnnualCharterTarget::Status::NotAchieved
            : year == currentYear          ? AnnualCharterTarget::Status::InProgress
                                           : AnnualCharterTarget::Status::FutureYear;
    target.progress = bffProgress(target.yearDays, target.targetDays);

    if (figures.boat) {
        if (const auto window = complianceWindow(figures.boat->eRegistryDate(), now)) {
            ThreeYearCompliance compliance;
            compliance.start = window->first;
            compliance.end = window->second;
            // The window crosses calendar years, so all the boat's charters are walked again, not
            // just those of the selected year.
            for (const BoatFinancesData::CharterRow& entry : rows.charters) {
                const std::optional<qint64>& hours = data.charterChecks[entry.index].hours;
                if (!entry.charterUse || !hours)
                    continue;
                // The start date alone places a charter: one starting on the window's end date
                // belongs to the next window, whatever its length.
                if (entry.start && *entry.start >= compliance.start && *entry.start < compliance.end)
                    bffAdd(compliance.hours, *hours);
            }
            compliance.days = legalCharterDays(compliance.hours);
            const std::optional<qint64> base = baseTargetDays(*figures.boat);
            // The age is taken at the window's end. Built in 2010 with an end in 2028 it is 18, so
            // a base of 75 loses 15 percent and becomes 64. Without a base or build year the
            // target stays empty and progress stays 0.
            if (base && figures.boat->constructionYear()) {
                compliance.targetDays = reducedTargetDays(*base,
                                                          compliance.end.year() - *figures.boat->constructionYear());
                compliance.progress = bffProgress(compliance.days, *compliance.targetDays);
            }
            figures.compliance = compliance;
        }
    }
    return figures;
}

} // namespace pelorin
