/*
 * Turns stored rows into dated local notifications for boat documents, medical items and vehicle
 * obligations. Each of the three planners filters its rows, builds a label and a JSON payload,
 * reserves an id block for the row and lets remindersFor emit up to four reminders for it. Boats,
 * language and the current moment are fixed in the constructor and read by const methods
 * afterwards, so the planners can run in any order and share one idea of now. Nothing is scheduled
 * here: the caller gets plain lists.
 */
#include "app/boats/expiry_reminder_planner.h"

#include "app/core/json_value.h"
#include "app/core/texts.h"

#include <QTime>

namespace pelorin {

namespace {

// Accepts the number 1 in either numeric storage form; text such as "1", a null or another number
// leaves the record off.
bool reminderValueIsOne(const SqlValue& value)
{
    return (value.isInteger() && value.toInt() == 1) || (value.isReal() && value.toReal() == 1.0);
}

JsonValue reminderBoatUuid(const std::optional<QString>& uuid)
{
    return uuid ? JsonValue(*uuid) : JsonValue();
}

} // namespace

ExpiryReminderPlanner::ExpiryReminderPlanner(const std::vector<Boat>& boats, const QString& language, QDateTime now)
    : m_language(language), m_now(std::move(now))
{
    for (const Boat& boat : boats) {
        if (boat.id())
            m_boats.insert(*boat.id(), KnownBoat{boat.name(), boat.uuid()});
    }
}

// Points into m_boats, which is filled only in the constructor, so the result stays valid while
// the planner lives. Null means the row names no boat the planner was given, and the callers drop
// such rows.
const ExpiryReminderPlanner::KnownBoat* ExpiryReminderPlanner::boatOf(const Row& row) const
{
    const SqlValue boatId = row.value(QStringLiteral("boat_id"));
    if (!boatId.isInteger())
        return nullptr;
    auto found = m_boats.constFind(boatId.toInt());
    return found == m_boats.constEnd() ? nullptr : &found.value();
}

// Day counting needs the date on the user's calendar, not the UTC one: a stored 22:30 UTC is
// already the next day at UTC+3. Anything but readable text gives an invalid date, which callers
// test with isValid().
QDate ExpiryReminderPlanner::expiryDate(const SqlValue& value)
{
    if (!value.isText())
        return {};
    const auto parsed = IsoTimestamp::tryParse(value.toText());
    return parsed ? parsed->dateTime().toLocalTime().date() : QDate();
}

std::vector<PlannedReminder> ExpiryReminderPlanner::documents(const Rows& documentRecords) const
{
    std::vector<PlannedReminder> planned;
    for (const Row& row : documentRecords) {
        const KnownBoat* boat = boatOf(row);
        if (!boat || !reminderValueIsOne(row.value(QStringLiteral("enabled"))))
            continue;
        const QDate expiry = expiryDate(row.value(QStringLiteral("expiry_date")));
        if (!expiry.isValid())
            continue;
        const QString key = row.value(QStringLiteral("document_key")).toText();
        const QString label = documentLabel(key, m_language);
        // boatUuid last: routing checks it so a stale reminder of another account cannot open
        // a boat that merely shares the local id.
        const JsonValue payload(JsonValue::Members{
            {QStringLiteral("type"), JsonValue("document")},
            {QStringLiteral("boatId"), JsonValue::fromSqlValue(row.value(QStringLiteral("boat_id")))},
            {QStringLiteral("key"), JsonValue(key)},
            {QStringLiteral("label"), JsonValue(label)},
            {QStringLiteral("boatUuid"), reminderBoatUuid(boat->uuid)},
        });
        // Ten ids per row, four of them used: row 7 gets 100070 to 100073. Ids stay below the
        // medical range while document row ids are under 9990000.
        const qint64 base = row.value(QStringLiteral("id")).toInt() * 10 + kDocumentBase;
        auto reminders = remindersFor(boat->name, expiry, base, label, QString::fromUtf8(payload.serialize()));
        planned.insert(planned.end(), reminders.begin(), reminders.end());
    }
    return planned;
}

std::vector<PlannedReminder> ExpiryReminderPlanner::medicalItems(const Rows& items) const
{
    std::vector<PlannedReminder> planned;
    for (const Row& row : items) {
        const KnownBoat* boat = boatOf(row);
        // No enabled column is consulted here: a known boat and a readable date are enough.
        if (!boat)
            continue;
        const QDate expiry = expiryDate(row.value(QStringLiteral("expiry_date")));
        if (!expiry.isValid())
            continue;
        const SqlValue name = row.value(QStringLiteral("name"));
        const QString label = name.isText() && !name.toText().isEmpty() ? name.toText()
                                                                        : pickText(m_language, "Φάρμακο", "Medicine");
        const SqlValue code = row.value(QStringLiteral("catalog_code"));
        const JsonValue payload(JsonValue::Members{
            {QStringLiteral("type"), JsonValue("medical")},
            {QStringLiteral("boatId"), JsonValue::fromSqlValue(row.value(QStringLiteral("boat_id")))},
            {QStringLiteral("code"), code.isText() ? JsonValue(code.toText()) : JsonValue()},
            {QStringLiteral("boatUuid"), reminderBoatUuid(boat->uuid)},
        });
        // Row 7 gets 100000070 to 100000073; item ids under 40000000 keep clear of the vehicle
        // range.
        const qint64 base = row.value(QStringLiteral("id")).toInt() * 10 + kMedicalBase;
        auto reminders = remindersFor(boat->name, expiry, base, label, QString::fromUtf8(payload.serialize()));
        planned.insert(planned.end(), reminders.begin(), reminders.end());
    }
    return planned;
}

std::vector<PlannedReminder> ExpiryReminderPlanner::vehicleObligations(const Rows& vehicles,
                                                                       const Rows& obligations) const
{
    QHash<qint64, QString> names;
    for (const Row& vehicle : vehicles) {
        QStringList parts;
        for (const char* column : {"make", "model"}) {
            const QString part = vehicle.value(QLatin1String(column)).toText();
            // Empty parts are left out before joining, so a vehicle with just a model gets no
            // leading space.
            if (!part.isEmpty())
                parts << part;
        }
        names.insert(vehicle.value(QStringLiteral("id")).toInt(), parts.join(QLatin1Char(' ')));
    }
    std::vector<PlannedReminder> planned;
    for (const Row& row : obligations) {
        const QDate due = expiryDate(row.value(QStringLiteral("due_date")));
        if (!due.isValid())
            continue;
        const SqlValue vehicleId = row.value(QStringLiteral("vehicle_id"));
        // The end iterator stands for both a non-integer vehicle_id and an unknown vehicle. Unlike
        // a boat row, such an obligation is kept and goes out under the generic word.
        const auto name = vehicleId.isInteger() ? names.constFind(vehicleId.toInt()) : names.constEnd();
        const QString subject = name != names.constEnd() ? *name : pickText(m_language, "Όχημα", "Vehicle");
        const QString label = vehicleObligationLabel(row.value(QStringLiteral("kind")).toText(), m_language);
        const JsonValue payload(JsonValue::Members{
            {QStringLiteral("type"), JsonValue("vehicle-obligation")},
            {QStringLiteral("vehicleId"), JsonValue::fromSqlValue(vehicleId)},
            {QStringLiteral("id"), JsonValue::fromSqlValue(row.value(QStringLiteral("id")))},
        });
        const qint64 base = row.value(QStringLiteral("id")).toInt() * 10 + kVehicleObligationBase;
        auto reminders = remindersFor(subject, due, base, label, QString::fromUtf8(payload.serialize()));
        planned.insert(planned.end(), reminders.begin(), reminders.end());
    }
    return planned;
}

std::vector<PlannedReminder> ExpiryReminderPlanner::remindersFor(const QString& subject, const QDate& expiryDate,
                                                                 qint64 baseId, const QString& label,
                                                                 const QString& payload) const
{
    std::vector<PlannedReminder> planned;
    qint64 slot = 0;
    for (int offset : kOffsets) {
        // The slot advances before the skip below, which ties an id to its offset and not to how
        // many reminders are left. With base 100070 and an expiry 20 days off, the 60 and 30 day
        // ones are dropped and the 7 and 1 day ones still get 100072 and 100073.
        const qint64 id = baseId + slot++;
        // Calendar days back, then 09:00 on the wall clock of that day, whatever summer time does.
        const QDateTime moment(expiryDate.addDays(-offset), QTime(9, 0), Qt::LocalTime);
        // A moment equal to now counts as past. On the day before expiry at 10:00 the last
        // reminder is already skipped, and an expired record gives an empty list.
        if (!moment.isValid() || m_now >= moment)
            continue;
        PlannedReminder reminder;
        reminder.id = id;
        reminder.at = moment.toUTC();
        reminder.title = pickText(m_language, "Πλησιάζει λήξη: ", "Expiry approaching: ") + subject;
        // Reads for example "Insurance policy expires in 7 days."; the offset 1 takes the
        // singular.
        reminder.body = label + pickText(m_language, " λήγει σε ", " expires in ") + QString::number(offset)
            + QLatin1Char(' ')
            + (offset == 1 ? pickText(m_language, "ημέρα", "day") : pickText(m_language, "ημέρες", "days"))
            + QLatin1Char('.');
        reminder.payload = payload;
        planned.push_back(std::move(reminder));
    }
    return planned;
}

QString ExpiryReminderPlanner::documentLabel(const QString& documentKey, const QString& language)
{
    struct Label {
        const char* key;
        const char* greek;
        const char* english;
    };
    static const Label labels[] = {
        {"insurance", "Ασφαλιστήριο", "Insurance policy"},
        {"general_inspection", "ΠΓΕ", "Inspection certificate"},
        {"nationality", "Έγγραφο εθνικότητας", "Certificate of nationality"},
        {"tepai", "ΤΕΠΑΗ", "TEPAI"},
        {"radio_license", "Άδεια VHF", "VHF licence"},
        {"epirb_certificate", "Πιστοποιητικό EPIRB", "EPIRB certificate"},
        {"liferaft_inspection", "Έλεγχος σωσίβιας σχεδίας", "Liferaft inspection"},
        {"fire_extinguisher_inspection", "Έλεγχος πυροσβεστήρων", "Fire extinguisher inspection"},
    };
    for (const Label& label : labels) {
        if (documentKey == QLatin1String(label.key))
            return pickText(language, label.greek, label.english);
    }
    // An unlisted key is shown as words in either language: crew_list becomes crew list. The copy
    // is needed because replace() edits the string in place.
    return QString(documentKey).replace(QLatin1Char('_'), QLatin1Char(' '));
}

QString ExpiryReminderPlanner::vehicleObligationLabel(const QString& kind, const QString& language)
{
    if (kind == QLatin1String("insurance"))
        return pickText(language, "Ασφάλεια", "Insurance");
    if (kind == QLatin1String("inspection"))
        return pickText(language, "ΚΤΕΟ", "Inspection");
    // Every kind other than the two above lands here, an empty or unknown one included.
    return pickText(language, "Τέλη κυκλοφορίας", "Road tax");
}

} // namespace pelorin
