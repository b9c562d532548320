/*
 * Reads log rows into entries and puts them into words. Moments are held in UTC and become local
 * only for display and for finding an entry's day. The date check works on year-month-day texts:
 * span() and entryDate() make them, outside() compares them and outsideMessage() shows them. An
 * unreadable entry time is an error, while an unreadable charter date only means that there is no
 * span.
 */
#include "app/charters/charter_log_rules.h"

#include "app/core/errors.h"
#include "app/core/iso_timestamp.h"
#include "app/core/texts.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>

namespace pelorin {

namespace {

std::optional<double> charterLogReal(const SqlValue& value)
{
    // A null has to stay absent, because 0 is a real latitude or longitude.
    if (value.isNull())
        return std::nullopt;
    return value.toReal();
}

// A stored date as its year-month-day text; none when it does not read.
std::optional<QString> charterLogDay(const SqlValue& value)
{
    if (value.isNull())
        return std::nullopt;
    const std::optional<IsoTimestamp> moment = IsoTimestamp::tryParse(value.toText());
    if (!moment)
        return std::nullopt;
    // The first ten characters are the day: a text starting 2024-07-03T gives 2024-07-03, the same
    // form as entryDate().
    return moment->toIsoString().left(10);
}

QString charterLogGreekDate(const QString& isoDate)
{
    // 2024-07-03 splits into 2024, 07 and 03, and the reversed parts join to 03/07/2024.
    QStringList parts = isoDate.split(QLatin1Char('-'));
    std::reverse(parts.begin(), parts.end());
    return parts.join(QLatin1Char('/'));
}

} // namespace

CharterLogEntry CharterLogEntry::fromRow(const Row& row)
{
    CharterLogEntry entry;
    entry.id = row.value(QStringLiteral("id")).toInt();
    entry.kind = row.value(QStringLiteral("kind")).toText();
    const SqlValue recorded = row.value(QStringLiteral("recorded_at"));
    // A null time goes to the parser as an empty text, so one place decides what counts as
    // readable.
    entry.values.recordedAt = IsoTimestamp::parse(recorded.isNull() ? QString() : recorded.toText()).dateTime().toUTC();
    const SqlValue place = row.value(QStringLiteral("place"));
    entry.values.place = place.isNull() ? QString() : place.toText();
    entry.values.latitude = charterLogReal(row.value(QStringLiteral("latitude")));
    entry.values.longitude = charterLogReal(row.value(QStringLiteral("longitude")));
    const SqlValue beaufort = row.value(QStringLiteral("beaufort"));
    // No wind force and force 0 are different: a null leaves the value empty, a stored 0 is kept.
    if (!beaufort.isNull())
        entry.values.beaufort = int(beaufort.toInt());
    return entry;
}

QString CharterLogRules::label(const QString& kind, const QString& language)
{
    if (kind == QLatin1String("departure"))
        return pickText(language, "Αναχωρήσαμε", "Departed");
    if (kind == QLatin1String("arrival"))
        return pickText(language, "Φτάσαμε", "Arrived");
    return pickText(language, "Σημείο διαδρομής", "Waypoint");
}

QString CharterLogRules::timeText(const QDateTime& moment)
{
    return moment.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString CharterLogRules::detail(const CharterLogValues& values, const QString& language)
{
    QStringList parts;
    if (!values.place.isEmpty())
        parts << values.place;
    // Half a position is left out. A full entry reads like "Poros · 37.50000, 23.45000 · 4 Bft".
    if (values.latitude && values.longitude)
        parts << positionLine(*values.latitude, *values.longitude, 5);
    if (values.beaufort)
        parts << QString::number(*values.beaufort) + QLatin1Char(' ') + pickText(language, "μποφόρ", "Bft");
    return parts.join(QStringLiteral(" · "));
}

QString CharterLogRules::positionLine(double latitude, double longitude, int decimals)
{
    const auto number = [decimals](double value) {
        // A negative count gives the shortest text that reads back as the same number: 37.5 stays
        // 37.5, where five decimals give 37.50000. QString::number() writes a decimal point in any
        // locale, so the comma between the two numbers stays clear.
        return decimals < 0 ? QString::number(value, 'g', QLocale::FloatingPointShortest)
                            : QString::number(value, 'f', decimals);
    };
    return number(latitude) + QStringLiteral(", ") + number(longitude);
}

std::optional<CharterLogSpan> CharterLogRules::span(const Row& charter)
{
    const std::optional<QString> start = charterLogDay(charter.value(QStringLiteral("start_date")));
    const std::optional<QString> end = charterLogDay(charter.value(QStringLiteral("end_date")));
    if (!start || !end)
        return std::nullopt;
    return CharterLogSpan{*start, *end};
}

QString CharterLogRules::entryDate(const QDateTime& moment)
{
    return moment.toLocalTime().date().toString(Qt::ISODate);
}

bool CharterLogRules::outside(const QString& entryDate, const CharterLogSpan& span)
{
    // Comparing texts works because the dates have a fixed width with the year first. Both ends
    // belong to the charter: for 2024-07-01 to 2024-07-08, an entry on 2024-07-08 is inside and
    // one on 2024-07-09 is outside.
    return entryDate < span.start || entryDate > span.end;
}

QString CharterLogRules::outsideMessage(const QString& entryDate, const CharterLogSpan& span, const QString& language)
{
    // Any language other than "el" gets the English text, with the dates left as year-month-day.
    if (language == QLatin1String("el"))
        return QStringLiteral("Η εγγραφή είναι για ") + charterLogGreekDate(entryDate)
            + QStringLiteral(". Ο ναύλος διαρκεί από ") + charterLogGreekDate(span.start) + QStringLiteral(" έως ")
            + charterLogGreekDate(span.end) + QLatin1Char('.');
    return QStringLiteral("Entry date: ") + entryDate + QStringLiteral(". Charter dates: ") + span.start
        + QStringLiteral(" to ") + span.end + QLatin1Char('.');
}

} // namespace pelorin
