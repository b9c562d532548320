#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace pelorin {

struct BoatFinancesFigures;

// The table each section of the boat finances page hands to its report: the headings first
// (English, but for the cleaning heading, which follows the language), then one row per
// figure, charter or expense of the selected boat and year, amounts as the page writes them.
class BoatFinanceReportTables {
public:
    BoatFinanceReportTables() = delete;

    static std::vector<QStringList> overview(const BoatFinancesFigures& figures, const QString& language);
    // A charter whose amounts cannot be counted keeps its date and client with empty amounts.
    static std::vector<QStringList> charters(const BoatFinancesFigures& figures, const QString& language);
    // An expense whose amount cannot be counted keeps its texts with an empty amount.
    static std::vector<QStringList> expenses(const BoatFinancesFigures& figures, const QString& language);
};

} // namespace pelorin
