/*
 * Adds up one boat's income, payments and costs for a year and splits the costs into labelled
 * categories. The work has two steps: readSources fetches the lists the member's rights allow,
 * then compute judges each row again by boat or year, reads the remaining records itself and sums.
 * Costs from charters, expenses, fuel and service records meet in one CategoryTotals, keyed by the
 * label as shown, so equal labels from different sources become one category. Amounts are whole
 * cents; records kept in euros are rounded row by row before they are added.
 */
#include "app/dashboard/financial_overview.h"

#include "app/boats/boat.h"
#include "app/boats/boat_records.h"
#include "app/charters/charter_side_store.h"
#include "app/charters/charter_store.h"
#include "app/companies/company_ledger_store.h"
#include "app/core/json_value.h"
#include "app/core/texts.h"
#include "app/dashboard/dashboard_values.h"
#include "app/equipment_services/service_record_store.h"
#include "app/finance/boat_finance_store.h"
#include "app/maintenance/fuel_log_records.h"
#include "app/store/account_database.h"

#include <QSet>
#include <array>
#include <cmath>

namespace pelorin::financial_overview {

namespace {

struct OverviewLabel {
    const char* greek;
    const char* english;
};

// The Greek text is the lookup key and has to equal the stored category exactly, accents and
// blanks included. Keep the array size equal to the number of entries: a larger size would leave
// entries with null pointers at the end.
constexpr std::array<OverviewLabel, 18> kExpenseCategoryLabels{{
    {"Καρνάγιο", "Boatyard"},
    {"Ασφάλιση σκάφους", "Boat insurance"},
    {"Γερανός / Ανέλκυση / Καθέλκυση", "Crane / Haul-out / Launch"},
    {"Σωστικά", "Lifesaving equipment"},
    {"Πυροσβεστικά", "Fire safety equipment"},
    {"VHF / Τηλεπικοινωνίες", "VHF / Telecommunications"},
    {"Ελλιμενισμός / Μαρίνα", "Mooring / Marina"},
    {"Συντήρηση μηχανών / Service", "Engine maintenance / Service"},
    {"Ανταλλακτικά", "Spare parts"},
    {"Ηλεκτρολογικά / Μπαταρίες", "Electrical / Batteries"},
    {"Υδραυλικά / Ύδρευση", "Hydraulics / Plumbing"},
    {"Υφαλοχρώματα / Βαφές", "Antifouling / Painting"},
    {"Ιστία / Εξαρτισμός", "Sails / Rigging"},
    {"Καθαρισμός / Πλυντήριο", "Cleaning / Laundry"},
    {"Επιθεωρήσεις / Πιστοποιητικά", "Inspections / Certificates"},
    {"Τέλη / Άδειες", "Fees / Permits"},
    {"Εξοπλισμός καταστρώματος", "Deck equipment"},
    {"Άλλο", "Other"},
}};

// Labels for amounts that carry no stored category. Those that also stand in the table above must
// keep the same wording in both languages, or one category would show up as two.
constexpr OverviewLabel kFuelLabel{"Καύσιμα", "Fuel"};
constexpr OverviewLabel kCharterExpensesLabel{"Έξοδα ναύλωσης", "Charter expenses"};
constexpr OverviewLabel kCommissionsLabel{"Προμήθειες", "Commissions"};
constexpr OverviewLabel kServiceLabel{"Συντήρηση μηχανών / Service", "Engine maintenance / Service"};
constexpr OverviewLabel kMooringLabel{"Ελλιμενισμός / Μαρίνα", "Mooring / Marina"};
constexpr OverviewLabel kInsuranceLabel{"Ασφάλιση σκάφους", "Boat insurance"};
constexpr OverviewLabel kBoatyardLabel{"Καρνάγιο", "Boatyard"};
constexpr OverviewLabel kFeesLabel{"Τέλη / Άδειες", "Fees / Permits"};
constexpr OverviewLabel kOtherLabel{"Άλλο", "Other"};

struct KeywordGroup {
    std::vector<const char*> keywords;
    OverviewLabel label;
};

// Order decides when a text fits several groups: "marina fee" counts as mooring because that group
// comes before the fees. Keywords must be lower case, since they are searched in lowered text, and
// many are stems, so that "καύσιμ" finds both "καύσιμα" and "καύσιμο".
const std::vector<KeywordGroup>& overviewKeywordGroups()
{
    static const std::vector<KeywordGroup> groups{
        {{"fuel", "diesel", "petrol", "καύσιμ", "πετρέλαι", "βενζίν"}, kFuelLabel},
        {{"marina", "berth", "mooring", "port", "μαρίν", "ελλιμεν", "λιμάν", "θέση"}, kMooringLabel},
        {{"insurance", "ασφαλ"}, kInsuranceLabel},
        {{"boatyard", "yard", "καρνάγ"}, kBoatyardLabel},
        {{"maint", "service", "repair", "part", "antifoul", "συντήρ", "επισκευ", "ανταλλακτ", "υφαλόχρωμ"},
         kServiceLabel},
        {{"fee", "permit", "τέλ", "άδει"}, kFeesLabel},
    };
    return groups;
}

QString overviewLabel(const OverviewLabel& label, const QString& language)
{
    return pickText(language, QString::fromUtf8(label.greek), QString::fromUtf8(label.english));
}

// A row without a boat id matches no boat. A fraction is cut off, so an id stored as 7.0 still
// matches boat 7.
bool overviewBoatMatches(const std::optional<double>& id, qint64 boatId)
{
    return id && qint64(std::trunc(*id)) == boatId;
}

// A date that calendarDay cannot read belongs to no year, so its row is left out.
bool overviewInYear(const QString& date, int year)
{
    const std::optional<QDate> day = dashboard_values::calendarDay(date);
    return day && day->year() == year;
}

// What every date text compute places in the year contains; the rows are judged again there.
QString yearText(int year)
{
    return QString::number(year) + QLatin1Char('-');
}

// Sums cents per label in a plain list, searched from the front, because the order in which labels
// first appear is part of the result. The few categories keep that search short.
class CategoryTotals {
public:
    void add(const QString& label, qint64 cents)
    {
        // Zero and negative amounts are dropped, so no empty category appears and a negative
        // amount does not lower a total already gathered.
        if (cents <= 0)
            return;
        for (auto& [name, total] : m_totals) {
            if (name == label) {
                total += cents;
                return;
            }
        }
        m_totals.emplace_back(label, cents);
    }
    qint64 sum() const
    {
        qint64 total = 0;
        for (const auto& entry : m_totals)
            total += entry.second;
        return total;
    }
    // Hands the list over and gives up its content, so call sum before this.
    std::vector<std::pair<QString, qint64>> take() { return std::move(m_totals); }

private:
    std::vector<std::pair<QString, qint64>> m_totals;
};

} // namespace

// Greek shows the stored text as it is. For other languages a category found in the table is
// translated, and one the table does not know, such as a user's own wording, stays unchanged.
QString displayExpenseCategory(const QString& text, const QString& language)
{
    if (language == QLatin1String("el"))
        return text;
    for (const OverviewLabel& label : kExpenseCategoryLabels) {
        if (text == QString::fromUtf8(label.greek))
            return QString::fromUtf8(label.english);
    }
    return text;
}

// A stored category wins over the keywords, even one the table does not know. Only when it is
// blank are the free texts searched, and without a hit the expense lands under the "Other" label.
QString classifyExpenseCategory(const OverviewExpense& expense, const QString& language)
{
    const QString category = expense.category.trimmed();
    if (!category.isEmpty())
        return displayExpenseCategory(category, language);
    // The blank between the fields keeps a keyword from arising across the end of one and the
    // start of the next.
    const QString joined = QStringList{expense.title.toLower(), expense.description.toLower(), expense.notes.toLower(),
                                       expense.vendor.toLower()}
                               .join(QLatin1Char(' '));
    for (const KeywordGroup& group : overviewKeywordGroups()) {
        for (const char* keyword : group.keywords) {
            // This finds parts of words too, so "repair" also matches "repairs".
            if (joined.contains(QString::fromUtf8(keyword)))
                return overviewLabel(group.label, language);
        }
    }
    return overviewLabel(kOtherLabel, language);
}

// The service is held by reference across the awaits, so it must outlive the returned task. The
// two rights are copied into the result because compute relies on them to tell a forbidden list
// from an empty one.
QCoro::Task<FinancialOverviewSources> readSources(AccountDatabase& service, qint64 boatId, int year,
                                                  bool chartersAllowed, bool expensesAllowed)
{
    FinancialOverviewSources sources;
    sources.chartersAllowed = chartersAllowed;
    sources.expensesAllowed = expensesAllowed;
    // Only the boat's own rows of the year leave the database, in the order the whole-table
    // readers give; a boat id stored as anything but an integer still comes along for compute
    // to judge, and the year test keeps every date compute could place in the year.
    const QString yearMark = yearText(year);
    if (chartersAllowed) {
        QCoro::Task<std::vector<OverviewCharter>> reading = service.read([boatId, yearMark](Database& db) {
            return OverviewCharter::fromRows(CharterStore::chartersOfYear(db, boatId, yearMark));
        });
        sources.charters = co_await std::move(reading);
    }
    if (expensesAllowed) {
        QCoro::Task<std::vector<OverviewExpense>> reading = service.read([boatId, yearMark](Database& db) {
            return OverviewExpense::fromRows(BoatFinanceStore::expensesOfYear(db, boatId, yearMark));
        });
        sources.boatExpenses = co_await std::move(reading);
    }
    if (expensesAllowed && service.sharedProjection() == nullptr) {
        // compute counts only those carrying the boat's uuid; without one it counts none.
        const std::optional<Boat> boat = co_await BoatRecords::getBoat(service, boatId);
        const QString boatUuid = boat ? boat->uuid().value_or(QString()) : QString();
        if (!boatUuid.isEmpty()) {
            QCoro::Task<std::vector<OverviewExpense>> reading = service.read([boatUuid, yearMark](Database& db) {
                return OverviewExpense::fromRows(CompanyLedgerStore::expensesOfBoatYear(db, boatUuid, yearMark));
            });
            sources.companyExpenses = co_await std::move(reading);
        }
    }
    if (expensesAllowed) {
        QCoro::Task<Rows> reading = FuelLogRecords::getFuelRecordsOfYear(service, boatId, year);
        const Rows fuel = co_await std::move(reading);
        sources.fuelRecords = OverviewFuel::fromRows(fuel);
    }
    co_return sources;
}

// Sources and language are taken by value, so they stay valid while the coroutine is suspended. A
// right that is missing leaves its figures at zero: without charters there is no income, without
// expenses only the charters' own costs count.
QCoro::Task<FinancialOverview> compute(AccountDatabase& service, FinancialOverviewSources sources, qint64 boatId,
                                       int year, QString language)
{
    FinancialOverview overview;
    overview.year = year;
    CategoryTotals totals;

    if (sources.chartersAllowed) {
        // Received money is chosen by the raw start of the date text, while income further down
        // needs a real calendar day. A charter dated "2024-02-30" therefore counts for received in
        // 2024 but not for income.
        const QString prefix = QString::number(year) + QLatin1Char('-');
        QSet<QString> yearUuids;
        for (const OverviewCharter& charter : sources.charters) {
            if (!overviewBoatMatches(charter.boatId, boatId) || !charter.startDate.startsWith(prefix))
                continue;
            overview.received += charter.payments().received();
            // Receipts are tied to charters by uuid, so a charter without one adds no cash in
            // hand.
            if (charter.uuid)
                yearUuids.insert(*charter.uuid);
        }
        if (!yearUuids.isEmpty()) {
            // Only the receipts of this year's charters leave the database, not the fleet's.
            JsonValue::Array uuids;
            uuids.reserve(size_t(yearUuids.size()));
            for (const QString& uuid : std::as_const(yearUuids))
                uuids.emplace_back(uuid);
            // The uuids travel to the query as one JSON array text, however many there are.
            const QString uuidsJson = QString::fromUtf8(JsonValue(std::move(uuids)).serialize());
            QCoro::Task<std::vector<OverviewReceipt>> reading = service.read([uuidsJson](Database& db) {
                return OverviewReceipt::fromRows(CharterSideStore::extraReceiptsOf(db, uuidsJson));
            });
            const std::vector<OverviewReceipt> receipts = co_await std::move(reading);
            for (const OverviewReceipt& receipt : receipts) {
                if (yearUuids.contains(receipt.charterUuid))
                    overview.cashInHand += receipt.amountCents;
            }
        }
        for (const OverviewCharter& charter : sources.charters) {
            if (!overviewBoatMatches(charter.boatId, boatId) || !overviewInYear(charter.startDate, year))
                continue;
            overview.income += charter.grossCents;
            // Cleaning the charterer pays for is no cost of the boat.
            const qint64 cleaning = charter.cleaningPaidBy == QLatin1String("charterer") ? 0 : charter.cleaningCents;
            totals.add(overviewLabel(kFuelLabel, language), charter.dieselCents);
            // Diesel is part of the running costs and was just added as fuel, so it is taken out
            // here. With cleaning 8000, running 50000 and diesel 20000, fuel gets 20000 and
            // charter expenses 38000; if the charterer pays the cleaning, they get 30000.
            totals.add(overviewLabel(kCharterExpensesLabel, language),
                       cleaning + charter.runningCents - charter.dieselCents);
            totals.add(overviewLabel(kCommissionsLabel, language), charter.payments().commission());
        }
    }

    if (sources.expensesAllowed) {
        for (const OverviewExpense& expense : sources.boatExpenses) {
            if (overviewBoatMatches(expense.boatId, boatId) && overviewInYear(expense.expenseDate, year))
                totals.add(classifyExpenseCategory(expense, language), expense.amountCents);
        }
        // No boat test is needed in this loop, as readSources asked for this boat's records by id.
        for (const OverviewFuel& fuel : sources.fuelRecords) {
            if (!overviewInYear(fuel.fuelDate, year))
                continue;
            // A stored total wins, even a zero one. Otherwise 40 liters at 1.85 give 74 euros,
            // added as 7400 cents; if either factor is missing too, the product is 0 and add drops
            // it.
            const double euros = fuel.totalCost.value_or(fuel.liters.value_or(0.0) * fuel.pricePerLiter.value_or(0.0));
            totals.add(overviewLabel(kFuelLabel, language), dashboard_values::roundAway(euros * 100.0));
        }
        QCoro::Task<std::vector<OverviewService>> reading = service.read(
            [boatId, yearMark = yearText(year)](Database& db) {
            return OverviewService::fromRows(ServiceRecordStore::historyOfYear(db, boatId, yearMark));
        });
        const std::vector<OverviewService> history = co_await std::move(reading);
        for (const OverviewService& record : history) {
            if (!overviewInYear(record.serviceDate, year))
                continue;
            // This label is also a stored expense category, so service records and such expenses
            // share one total.
            totals.add(overviewLabel(kServiceLabel, language),
                       dashboard_values::roundAway(record.cost.value_or(0.0) * 100.0));
        }
        if (!sources.companyExpenses.empty()) {
            // The sources do not carry the boat's uuid, so it is looked up again, but only when
            // there are company expenses to compare it with.
            const std::optional<Boat> boat = co_await BoatRecords::getBoat(service, boatId);
            const QString boatUuid = boat ? boat->uuid().value_or(QString()) : QString();
            if (!boatUuid.isEmpty()) {
                for (const OverviewExpense& expense : sources.companyExpenses) {
                    if (expense.boatUuid == boatUuid && overviewInYear(expense.expenseDate, year))
                        totals.add(classifyExpenseCategory(expense, language), expense.amountCents);
                }
            }
        }
    }

    // The sum has to be read before take empties the totals. Costs thus equal the sum of the
    // listed categories, and net is income less costs; received and cash in hand stay out of it.
    overview.costs = totals.sum();
    overview.net = overview.income - overview.costs;
    overview.categoryCents = totals.take();
    co_return overview;
}

} // namespace pelorin::financial_overview
