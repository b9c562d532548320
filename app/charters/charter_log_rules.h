#pragma once

#include "app/core/row.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace pelorin {

// What one entry of a charter's voyage log holds, apart from its row id and kind.
struct CharterLogValues {
    QDateTime recordedAt; // UTC
    QString place;
    // Both set or both empty.
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<int> beaufort; // 0 to 12
};

struct CharterLogEntry {
    qint64 id = 0;
    QString kind; // "departure", "arrival" or "waypoint"
    CharterLogValues values;

    // A stored row; FormatError when its time does not read.
    static CharterLogEntry fromRow(const Row& row);
};

// The charter's first and last day as year-month-day texts.
struct CharterLogSpan {
    QString start;
    QString end;
};

// The texts and checks of the charter log; the booking event's description uses them too.
class CharterLogRules {
public:
    CharterLogRules() = delete;

    static constexpr int kHighestBeaufort = 12;

    // "Departed", "Arrived" or "Waypoint" (any other kind).
    static QString label(const QString& kind, const QString& language);
    // The moment in local time as dd/MM/yyyy HH:mm.
    static QString timeText(const QDateTime& moment);
    // Place, coordinates with 5 decimals and the wind force, joined by " · "; empty when none.
    static QString detail(const CharterLogValues& values, const QString& language);
    // Latitude and longitude with the given decimals (-1: in full), joined by ", ".
    static QString positionLine(double latitude, double longitude, int decimals);

    // The charter's start and end dates; none when either does not read as a date.
    static std::optional<CharterLogSpan> span(const Row& charter);
    // The entry's local day as year-month-day.
    static QString entryDate(const QDateTime& moment);
    static bool outside(const QString& entryDate, const CharterLogSpan& span);
    // The question's text; the Greek one writes the dates day/month/year.
    static QString outsideMessage(const QString& entryDate, const CharterLogSpan& span, const QString& language);
};

} // namespace pelorin
