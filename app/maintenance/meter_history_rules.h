#pragma once

#include "app/core/row.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace pelorin {

// One reading of the engine shown, with its local date.
struct MeterHistoryLine {
    Row reading;
    QDateTime localDate;
};

// What the meter history shows of one engine for the selected year (0: all years).
struct MeterHistoryView {
    bool anyReading = false;   // the engine has readings at all
    std::vector<int> years;    // of the picker after "All years", newest first
    std::vector<MeterHistoryLine> lines; // newest first; dates that do not parse are never shown
    std::optional<double> first;
    std::optional<double> last;
    bool decreased = false;    // a newer reading below the one before it
    std::optional<double> use; // last − first, none with fewer than two or a decrease
};

class MeterHistoryRules {
public:
    // rows: the boat's readings of every engine, newest first.
    static MeterHistoryView view(const Rows& rows, const QString& key, int selectedYear, int currentYear);
    // A reading's recorded_at in local time; none when it does not parse.
    static std::optional<QDateTime> localDate(const Row& reading);
    // Whole hours without decimals, others with one.
    static QString useText(double hours);
    // The stored hours as a number reads: 1200, 1000.5.
    static QString hoursText(const SqlValue& hours);
    // Manual readings carry no source and a whole-number id.
    static bool editable(const Row& reading);
};

} // namespace pelorin
