#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace pelorin {

// Date-time texts as the records store them: "2026-03-29T09:15:00.000" in local time, or with
// "Z" in UTC.
class IsoDateTime {
public:
    // Milliseconds always; "Z" for UTC, no suffix for local time.
    static QString format(const QDateTime& moment);
    // "YYYY-MM-DD" with an optional time ("T" or a blank, then HH[:MM[:SS[.fff…]]]) and zone
    // ("Z" or ±HH[:MM]). Without a zone the time is local; with one the result is in UTC.
    // Nothing for any other text or an impossible date or time.
    static std::optional<QDateTime> parse(const QString& text);
};

} // namespace pelorin
