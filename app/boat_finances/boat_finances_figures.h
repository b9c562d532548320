#pragma once

#include "app/finance/boat_finances_data.h"

#include <QDate>
#include <QDateTime>
#include <array>
#include <optional>
#include <vector>

namespace pelorin {

// One charter of the selected boat and year as its ledger card shows it: its money, or the
// error that leaves it out of the money figures.
struct CharterLine {
    const Row* row = nullptr;
    std::optional<CharterCheck::Money> money;
    QString error, greekError;
};

// One boat expense of the selected boat and year after the receipt filter.
struct ExpenseLine {
    const Row* row = nullptr;
    std::optional<qint64> amount; // none: an amount that cannot be counted
    QString error, greekError;
};

// The Financial Overview of one boat and year, in hundredths.
struct FinanceOverview {
    // The charter expense breakdown, in this order.
    enum Category { Supermarket, Diesel, Gasoline, Laundry, Cleaning, Sailor, Skipper, Other, CategoryCount };

    qint64 gross = 0, commission = 0, directCosts = 0, boatExpenses = 0, companyExpenses = 0, services = 0;
    qint64 received = 0, cashInHand = 0;
    // Derived; a result past the integer range stops at its end.
    qint64 net = 0, expenses = 0, receivedInHand = 0, customerBalance = 0;
    std::array<qint64, CategoryCount> breakdown{};
};

// The annual charter-day target of one boat and year.
struct AnnualCharterTarget {
    enum class Status { Achieved, NotAchieved, InProgress, FutureYear };
    qint64 targetDays = 20;
    qint64 yearHours = 0, yearDays = 0;
    Status status = Status::InProgress;
    double progress = 0; // 0..1
};

// The three-year window that contains today and the charter days inside it.
struct ThreeYearCompliance {
    QDate start, end;
    qint64 hours = 0, days = 0;
    std::optional<qint64> targetDays; // none: legal category or build year missing
    double progress = 0; // 0..1, with a target
};

// Every figure the boat finances page shows for the selection, computed from the loaded rows
// alone. Rows whose amounts or charter time cannot be counted are left out of the figures
// they would break and counted.
struct BoatFinancesFigures {
    const Boat* boat = nullptr; // the selected boat; none when it is not among the boats
    std::vector<CharterLine> yearCharters;
    std::vector<ExpenseLine> yearExpenses;
    FinanceOverview overview;
    int moneyLeftOut = 0; // year charters left out of the money figures
    qint64 charterCount = 0, totalHours = 0, totalDays = 0;
    int chartersLeftOut = 0; // the boat's charters left out of the charter figures or the ledger's money
    AnnualCharterTarget target;
    std::optional<ThreeYearCompliance> compliance;

    static BoatFinancesFigures compute(const BoatFinancesData& data, const BoatFinancesSelection& selection,
                                       const QDateTime& now);

    // The year a date text belongs to: it begins with the year as a number reads and "-"
    // ("2024-…", "-5-…"); none for any other value.
    static std::optional<int> yearOf(const SqlValue& date);
    // A text that begins with a valid yyyy-MM-dd, alone or followed by "T" or a blank.
    static std::optional<QDate> dateOf(const SqlValue& text);
    // The window from the initial e-Registry date (none when missing, unreadable or later than
    // now): three-year steps from that date until the one containing now. A day missing in the
    // end's month (29 February) carries into the next month.
    static std::optional<std::pair<QDate, QDate>> complianceWindow(const std::optional<QString>& eRegistryDate,
                                                                   const QDateTime& now);
    // Base three-year target days from the boat's legal answers; none when they leave it open.
    static std::optional<qint64> baseTargetDays(const Boat& boat);
    // The base reduced by the boat's age at the window's end year, rounded half up.
    static qint64 reducedTargetDays(qint64 base, qint64 age);
};

} // namespace pelorin
