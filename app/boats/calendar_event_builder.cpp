/*
 * Builds the JSON of calendar events from plain values, without any network access. Expiry,
 * service and vehicle reminders go through builderTimed, which gives them a one-hour slot and
 * popup reminders; their public methods only compose title and description. Availability takes
 * another path: booked days are collected, sorted and merged into ranges, and each range becomes
 * one all-day event. Texts follow the language passed in, while the prefixes of the timed titles
 * stay English.
 */
#include "app/boats/calendar_event_builder.h"

#include "app/core/iso_timestamp.h"
#include "app/core/texts.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <initializer_list>

namespace pelorin {

namespace {

QString builderUtc(const QDateTime& moment)
{
    // The pattern writes no offset, so the Z is added by hand. On a computer three hours ahead of
    // UTC, 09:00 becomes "06:00:00.000Z" on the same day.
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

JsonValue builderReminders(std::initializer_list<int> minutes)
{
    JsonValue overrides = JsonValue::array();
    for (int value : minutes) {
        overrides.append(JsonValue(JsonValue::Members{{QStringLiteral("method"), JsonValue("popup")},
                                                      {QStringLiteral("minutes"), JsonValue(value)}}));
    }
    // useDefault must be false for the overrides to apply in place of the calendar's own default
    // reminders.
    return JsonValue(
        JsonValue::Members{{QStringLiteral("useDefault"), JsonValue(false)}, {QStringLiteral("overrides"), overrides}});
}

JsonValue builderTimed(const QString& summary, const QString& description, QDate date,
                       std::initializer_list<int> minutes)
{
    // 09:00 is taken in the zone of the computer the program runs on, not in the zone named below.
    const QDateTime start(date, QTime(9, 0), Qt::LocalTime);
    // The hour is added in UTC, so it is a real 3600 seconds whatever the local clock does.
    const QDateTime end = start.toUTC().addSecs(3600);
    // Start and end are already fixed moments by their Z; the zone goes along as a label and does
    // not shift them.
    const JsonValue zone(QStringLiteral("Europe/Athens"));
    return JsonValue(JsonValue::Members{
        {QStringLiteral("summary"), JsonValue(summary)},
        {QStringLiteral("description"), JsonValue(description)},
        {QStringLiteral("start"),
         JsonValue(JsonValue::Members{{QStringLiteral("dateTime"), JsonValue(builderUtc(start))},
                                      {QStringLiteral("timeZone"), zone}})},
        {QStringLiteral("end"),
         JsonValue(JsonValue::Members{{QStringLiteral("dateTime"), JsonValue(builderUtc(end))},
                                      {QStringLiteral("timeZone"), zone}})},
        {QStringLiteral("reminders"), builderReminders(minutes)},
    });
}

QString builderDay(QDate date)
{
    // Zero padding keeps the width fixed, so 3 May ends in "05-03". The result serves both as the
    // all-day date and as a part of the range key.
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

// Reduces the details to one comparable text. Missing entries count as empty and outer spaces are
// dropped, so neither splits a range. Vessel "Aura" and port "Poros" alone give "Aura|||Poros|".
QString builderIdentity(const AvailabilityDetails& details)
{
    QStringList parts;
    for (const char* key : {"vessel", "contact", "phone", "port", "notes"})
        parts << details.value(QLatin1String(key)).trimmed();
    return parts.join(QLatin1Char('|'));
}

JsonValue builderAvailabilityEvent(const AvailabilityRange& range, const AvailabilityDetails& details,
                                   const QString& language, const QString& uid)
{
    QStringList lines{pickText(language, "Κλεισμένη εργασία από το Pelorin.", "Booked job from Pelorin.")};
    const struct {
        const char* key;
        const char* greek;
        const char* english;
    } fields[] = {
        {"vessel", "Σκάφος", "Vessel"},   {"contact", "Υπεύθυνος / Εταιρεία", "Contact / Company"},
        {"phone", "Τηλέφωνο", "Phone"},   {"port", "Λιμάνι / Επιβίβαση", "Port / Boarding"},
        {"notes", "Σημειώσεις", "Notes"},
    };
    // Blank details get no line, so a booking without any has just the opening sentence as its
    // description.
    for (const auto& field : fields) {
        const QString value = details.value(QLatin1String(field.key)).trimmed();
        if (!value.isEmpty())
            lines << pickText(language, field.greek, field.english) + QStringLiteral(": ") + value;
    }
    const QString vessel = details.value(QStringLiteral("vessel")).trimmed();
    const QString summary = vessel.isEmpty()
        ? pickText(language, "Κλεισμένη διαθεσιμότητα · Pelorin", "Booked availability · Pelorin")
        : pickText(language, "Κλεισμένη εργασία · ", "Booked job · ") + vessel;
    // Private extended properties can be used as filters when listing events, so an event can be
    // found again by the uid or by its range key. The key changes whenever the range grows or
    // shrinks.
    const JsonValue properties(JsonValue::Members{{QStringLiteral("pelorinMaritimeAvailability"), JsonValue(uid)},
                                                  {QStringLiteral("pelorinMaritimeRange"), JsonValue(range.key)}});
    // Giving date instead of dateTime makes the event all-day. The calendar treats the end date as
    // exclusive, hence endExclusive: a booking on 3 May alone ends on 4 May.
    return JsonValue(JsonValue::Members{
        {QStringLiteral("summary"), JsonValue(summary)},
        {QStringLiteral("description"), JsonValue(lines.join(QLatin1Char('\n')))},
        {QStringLiteral("start"),
         JsonValue(JsonValue::Members{{QStringLiteral("date"), JsonValue(builderDay(range.first))}})},
        {QStringLiteral("end"),
         JsonValue(JsonValue::Members{{QStringLiteral("date"), JsonValue(builderDay(range.endExclusive))}})},
        {QStringLiteral("reminders"), builderReminders({CalendarEventBuilder::kMaxReminderMinutes, 10080, 1440})},
        {QStringLiteral("extendedProperties"), JsonValue(JsonValue::Members{{QStringLiteral("private"), properties}})},
    });
}

} // namespace

JsonValue CalendarEventBuilder::document(const QString& itemName, QDate expiry, const QString& language)
{
    // Reminders pop up four weeks (40320 minutes), one week (10080) and one day (1440) before the
    // start.
    return builderTimed(QStringLiteral("Document: ") + itemName,
                        pickText(language, "Λήξη εγγράφου: ", "Document expiry: ") + itemName, expiry,
                        {kMaxReminderMinutes, 10080, 1440});
}

JsonValue CalendarEventBuilder::medicine(const std::optional<QString>& boatName, const QString& medicineName,
                                         QDate expiry, const QString& language)
{
    QString description = pickText(language, "Λήξη φαρμάκου: ", "Medicine expiry: ") + medicineName;
    // A missing name and an empty one are treated alike: the boat line is left out.
    if (boatName && !boatName->isEmpty())
        description += pickText(language, "\nΣκάφος: ", "\nBoat: ") + *boatName;
    return builderTimed(QStringLiteral("Medicine: ") + medicineName, description, expiry,
                        {kMaxReminderMinutes, 10080, 1440});
}

JsonValue CalendarEventBuilder::service(const QString& boatName, const QString& engineKey, const QString& serviceName,
                                        QDate due, const QString& language)
{
    // Here the vessel line stays even without a name, with a dash in its place.
    const QString boat = boatName.isEmpty() ? QStringLiteral("—") : boatName;
    const QString description = pickText(language, "Σκάφος: ", "Vessel: ") + boat
        + pickText(language, "\nΜηχανή: ", "\nEngine: ") + engineLabel(engineKey, language)
        + pickText(language, "\n\nΥπενθύμιση από το Pelorin.", "\n\nReminder from Pelorin.");
    // Service reminders start later than the others: one week, two days (2880 minutes) and one day
    // ahead.
    return builderTimed(QStringLiteral("Service: ") + serviceName, description, due, {10080, 2880, 1440});
}

JsonValue CalendarEventBuilder::vehicleObligation(const QString& obligationName, const QString& vehicleName, QDate due,
                                                  const QString& language)
{
    const QString description = pickText(language, "Υποχρέωση οχήματος: ", "Vehicle obligation: ") + vehicleName
        + pickText(language, ". Υπενθύμιση από το Pelorin.", ". Reminder from Pelorin.");
    return builderTimed(obligationName + QStringLiteral(" · ") + vehicleName, description, due,
                        {kMaxReminderMinutes, 10080, 1440});
}

QString CalendarEventBuilder::engineLabel(const QString& engineKey, const QString& language)
{
    if (engineKey.isEmpty())
        return pickText(language, "Γενικό", "General");
    if (engineKey == QLatin1String("port"))
        return pickText(language, "Αριστερή Μηχανή", "Port Engine");
    if (engineKey == QLatin1String("starboard"))
        return pickText(language, "Δεξιά Μηχανή", "Starboard Engine");
    if (engineKey == QLatin1String("center"))
        return pickText(language, "Μηχανή", "Engine");
    // What follows the three letters is used as the number, so "gen2" gives "Generator 2". The
    // exact names are compared before this prefix test.
    if (engineKey.startsWith(QLatin1String("gen")))
        return pickText(language, "Γεννήτρια ", "Generator ") + engineKey.mid(3);
    // A key not known here is shown in capitals, so "aux" reads "AUX".
    return engineKey.toUpper();
}

std::vector<AvailabilityRange>
CalendarEventBuilder::availabilityRanges(const QMap<QString, AvailabilityDetails>& details,
                                         const QMap<QString, QString>& availability, const QString& language,
                                         const QString& uid)
{
    struct BookedDay {
        QDate date;
        AvailabilityDetails details;
    };
    std::vector<BookedDay> days;
    // Works in three steps: collect one entry per booked date, sort by date, then cut the row of
    // days into ranges.
    for (auto it = availability.cbegin(); it != availability.cend(); ++it) {
        if (it.value() != QLatin1String("booked"))
            continue;
        const auto parsed = IsoTimestamp::tryParse(it.key());
        if (!parsed)
            continue;
        const QDate date = parsed->dateTime().date();
        // Two keys may parse to the same date, for instance with and without a time. The first in
        // the map's key order wins and the later one is dropped with its details; a repeated date
        // would also break the run, as it is not one day after its neighbour.
        if (std::any_of(days.begin(), days.end(), [&](const BookedDay& day) { return day.date == date; }))
            continue;
        // Details are looked up by the original key text, not by the parsed date. A day without
        // details gets an empty map and can still join others like it.
        days.push_back({date, details.value(it.key())});
    }
    // The map is ordered by key text, which need not be date order, and the merging below compares
    // direct neighbours only.
    std::sort(days.begin(), days.end(), [](const BookedDay& a, const BookedDay& b) { return a.date < b.date; });

    std::vector<AvailabilityRange> ranges;
    std::size_t startIndex = 0;
    // Runs one step past the last day so that the final range is closed too. With equal details on
    // 3, 4, 5 and 7 May, i = 3 finds the gap and closes 3 to 6 May (exclusive); i = 4 is past the
    // end and closes 7 to 8 May. Without booked days the single pass at i = 0 adds nothing.
    for (std::size_t i = 0; i <= days.size(); ++i) {
        const bool joins = i > 0 && i < days.size() && days[i - 1].date.addDays(1) == days[i].date
            && builderIdentity(days[i - 1].details) == builderIdentity(days[i].details);
        if (i > 0 && !joins) {
            AvailabilityRange range;
            range.first = days[startIndex].date;
            range.endExclusive = days[i - 1].date.addDays(1);
            // The dates and the key must be set before the event is built, since
            // builderAvailabilityEvent reads them from range.
            range.key = builderDay(range.first) + QLatin1Char('_') + builderDay(range.endExclusive);
            // The first day's details speak for the whole range; the others equal them apart from
            // outer spaces.
            range.event = builderAvailabilityEvent(range, days[startIndex].details, language, uid);
            ranges.push_back(std::move(range));
            startIndex = i;
        }
    }
    return ranges;
}

} // namespace pelorin
