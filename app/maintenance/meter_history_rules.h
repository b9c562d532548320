#pragma once

#include "app/equipment_services/meter_history_reading.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace pelorin {

// One reading of the engine shown, with its local date; it points into the readings viewed.
struct MeterHistoryLine {
    const MeterHistoryReading* reading = nullptr;
    QDate localDate;
};

// What the meter history shows of one engine for the selected year (0: all years).
struct MeterHistoryView {
    bool anyReading = false; // the engine has readings at all
    std::vector<int> years; // of the picker after "All years", newest first
    std::vector<MeterHistoryLine> lines; // newest first; dates that do not parse are never shown
    std::optional<double> first;
    std::optional<double> last;
    bool decreased = false; // a newer reading below the one before it
    std::optional<double> use; // last − first, none with fewer than two or a decrease
};

class MeterHistoryRules {
public:
    // readings: the boat's readings of every engine, newest first; they must outlive the view.
    static MeterHistoryView view(const MeterHistoryReadings& readings, const QString& key, int selectedYear,
                                 int currentYear);
    // Whole hours without decimals, others with one.
    static QString useText(double hours);
    // The stored hours as a number reads: 1200, 1000.5.
    static QString hoursText(const SqlValue& hours);
    // Manual readings carry no source and a whole-number id.
    static bool editable(const MeterHistoryReading& reading);
};

} // namespace pelorin
