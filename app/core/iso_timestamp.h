#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace pelorin {

// A date-time as records store it: local or UTC, to the microsecond. QDateTime keeps only
// milliseconds, so the three further digits travel beside it.
class IsoTimestamp {
public:
    IsoTimestamp() = default;
    // Any zone other than UTC is taken as local time. extraMicroseconds is 0 to 999.
    explicit IsoTimestamp(const QDateTime& moment, int extraMicroseconds = 0);

    // Date alone, or date and time with "T" or a blank, optional fraction of a second (digits
    // beyond the sixth are ignored), optional "Z" or ±hh[:mm]. A value with a zone becomes UTC.
    // Fields past their range roll over into the next unit. Throws FormatError.
    static IsoTimestamp parse(const QString& text);
    static std::optional<IsoTimestamp> tryParse(const QString& text);

    bool isValid() const { return m_moment.isValid(); }
    bool isUtc() const { return m_moment.timeSpec() == Qt::UTC; }
    // To the millisecond.
    const QDateTime& dateTime() const { return m_moment; }
    int extraMicroseconds() const { return m_micros; }

    // yyyy-MM-ddTHH:mm:ss.mmm, three further digits only when the microseconds are not zero,
    // and "Z" only for a UTC value.
    QString toIsoString() const;

    bool operator==(const IsoTimestamp& other) const
    {
        return m_moment == other.m_moment && isUtc() == other.isUtc() && m_micros == other.m_micros;
    }

private:
    QDateTime m_moment;
    int m_micros = 0;
};

} // namespace pelorin
