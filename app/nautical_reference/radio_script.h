#pragma once

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

namespace pelorin {

// One reading taken by the radio script dialog itself. accuracyMeters is NaN when the location
// service gave no number for it.
struct RadioScriptFix {
    double latitude = 0;
    double longitude = 0;
    double accuracyMeters = 0;
    QDateTime time;
};

// The fix may go into a script read out as the vessel's position: younger than six whole
// minutes at `now` and accurate to 500 m (an accuracy that is no number passes).
bool radioScriptFixCounts(const RadioScriptFix& fix, const QDateTime& now);

// One coordinate in degrees and decimal minutes, as read over the radio: "37° 59.028΄ NORTH".
// The minutes are rounded to thousandths first, so 59.9996 minutes carry into the degrees.
QString radioCoordinate(double value, bool isLatitude, const QString& language);

// The position line: both coordinates when the fix counts, else the placeholder.
QString radioLocationText(const RadioScriptFix* fix, const QDateTime& now, const QString& language);

// The whole MAYDAY or PAN PAN script, its lines joined by line breaks. boatName is trimmed
// and put in capitals; blank, it becomes the bracketed placeholder.
QString radioScript(bool mayday, const QString& boatName, const RadioScriptFix* fix, const QDateTime& now,
                    const QString& language);

// A high-accuracy fix within 15 seconds, asking for the permission once. Location off and a
// refused permission raise StateError "GPS disabled" / "GPS permission denied"; a time-out or a
// plugin failure reaches the caller unchanged.
QCoro::Task<RadioScriptFix> readRadioScriptFix();

} // namespace pelorin
