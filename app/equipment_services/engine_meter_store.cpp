/*
 * Keeps one current hour reading per engine in engine_hours beside a log of readings in
 * engine_meter_history, and works out further readings from charter rows at read time. Saving,
 * editing and removing each run in a Transaction, and a current value about to be replaced by
 * another reading is copied to the history first. The read side gathers stored rows, appends the
 * charter readings and then sorts, as generic rows or as typed readings, through the same sort
 * keys. currentReadings takes a history the caller already holds and lays its charter entries over
 * the stored current rows without writing anything back.
 */
#include "app/equipment_services/engine_meter_store.h"

#include "app/core/errors.h"
#include "app/core/iso_timestamp.h"
#include "app/core/json_value.h"
#include "app/equipment_services/boat_config_store.h"
#include "app/equipment_services/equipment_keys.h"
#include "app/equipment_services/meter_history_time.h"
#include "app/store/database.h"
#include "app/store/statement.h"
#include "app/store/transaction.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pelorin {

namespace {

// Microseconds since the epoch, so readings compare to the digit the records keep.
qint64 meterMicros(const IsoTimestamp& moment)
{
    // QDateTime stops at milliseconds, so the finer digits are added separately: 1.234567 s after
    // the epoch gives 1234 * 1000 + 567 = 1234567.
    return moment.dateTime().toMSecsSinceEpoch() * 1000 + moment.extraMicroseconds();
}

qint64 meterMicros(const QDateTime& moment)
{
    // The last three digits are zero here, so a stored moment ending in .123456 counts as later
    // than the same moment given as .123.
    return moment.toMSecsSinceEpoch() * 1000;
}

std::optional<qint64> meterTime(const Row& row)
{
    // A null column and a text that does not parse both come back as no time; callers need not
    // tell them apart.
    const SqlValue value = row.value(QStringLiteral("recorded_at"));
    const std::optional<IsoTimestamp> moment = value.isNull() ? std::nullopt : IsoTimestamp::tryParse(value.toText());
    return moment ? std::optional<qint64>(meterMicros(*moment)) : std::nullopt;
}

// Takes the time reader from the caller, so that one instance serves all rows of a sort.
std::optional<qint64> meterTime(const Row& row, MeterHistoryTime& times)
{
    return times.micros(row.value(QStringLiteral("recorded_at")));
}

void meterRequireHours(qint64 hours)
{
    // Zero is accepted, as for a new engine. save and edit check this before they open a
    // transaction, so a refused value touches no table.
    if (hours < 0)
        throw ArgumentError(QStringLiteral("Invalid argument (hours): must not be negative: %1").arg(hours));
}

void meterKeepInHistory(Database& db, const Row& reading)
{
    // Columns are copied by name so that the id of an engine_hours row does not travel into the
    // history, which has ids of its own. IGNORE asks for a row that conflicts with a uniqueness
    // constraint to be skipped rather than fail the whole write.
    db.insert(QStringLiteral("engine_meter_history"),
              Row{{QStringLiteral("boat_id"), reading.value(QStringLiteral("boat_id"))},
                  {QStringLiteral("engine_key"), reading.value(QStringLiteral("engine_key"))},
                  {QStringLiteral("engine_label"), reading.value(QStringLiteral("engine_label"))},
                  {QStringLiteral("hours"), reading.value(QStringLiteral("hours"))},
                  {QStringLiteral("recorded_at"), reading.value(QStringLiteral("recorded_at"))}},
              QStringLiteral("IGNORE"));
}

Rows meterCurrentRows(Database& db, qint64 boatId, const QString& engineKey)
{
    return db.query(QStringLiteral("SELECT * FROM engine_hours WHERE boat_id = ? AND engine_key = ?"),
                    {boatId, engineKey});
}

std::optional<Row> meterReading(Database& db, qint64 boatId, const QString& engineKey, qint64 readingId)
{
    // All three values must match, so a reading id belonging to another boat or unit finds
    // nothing. edit turns that into an error, remove into a no-op.
    const Rows rows = db.query(QStringLiteral("SELECT * FROM engine_meter_history WHERE id = ? AND boat_id = ? "
                                              "AND engine_key = ? LIMIT 1"),
                               {readingId, boatId, engineKey});
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

// A charter side's hour text: a JSON object of meter keys, or one number for the first engine.
std::vector<std::pair<QString, double>> meterCharterValues(const QString& text)
{
    // Both shapes are first reduced to key and text pairs, so that one conversion below judges
    // every number.
    std::vector<std::pair<QString, QString>> raw;
    std::optional<JsonValue> decoded;
    // Failing to parse is an expected case: text that is not JSON is tried below as a single
    // number. A bare 1250 is valid JSON but not an object, so it ends up in the same branch.
    try {
        decoded = JsonValue::parse(text.toUtf8());
    } catch (const FormatError&) {
    }
    if (decoded && decoded->isObject()) {
        for (const auto& [key, value] : decoded->members()) {
            switch (value.kind()) {
            case JsonValue::Kind::String:
                raw.emplace_back(key, value.toString());
                break;
            case JsonValue::Kind::Integer:
            case JsonValue::Kind::Real:
                raw.emplace_back(key, QString::fromUtf8(value.serialize()));
                break;
            default:
                break; // booleans, null and nested values are no reading
            }
        }
    } else {
        raw.emplace_back(QStringLiteral("engine_1"), text);
    }
    std::vector<std::pair<QString, double>> values;
    for (auto& [key, valueText] : raw) {
        bool ok = false;
        // A decimal comma is accepted: " 1250,5 " becomes 1250.5. With a thousands point as well,
        // "1.250,5" turns into "1.250.5", which does not convert, and the value is dropped.
        const double hours = valueText.replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
        if (ok && std::isfinite(hours) && hours >= 0)
            values.emplace_back(key, hours);
    }
    return values;
}

// The date column decides whether there is a moment at all; the time column only refines it. The
// part of the date text before any "T" is joined with the time, so a date stored as midnight with
// time 14:30 gives 14:30 that day. A time that does not parse leaves the moment of the date alone.
std::optional<IsoTimestamp> meterCharterTime(const Row& row, const char* dateColumn, const char* timeColumn)
{
    const QString date = row.value(QString::fromLatin1(dateColumn)).toText();
    std::optional<IsoTimestamp> moment = IsoTimestamp::tryParse(date);
    if (!moment)
        return std::nullopt;
    const QString time = row.value(QString::fromLatin1(timeColumn)).toText();
    if (!time.isEmpty()) {
        if (auto withTime = IsoTimestamp::tryParse(date.section(QLatin1Char('T'), 0, 0) + QLatin1Char('T') + time))
            moment = withTime;
    }
    return moment;
}

// Appends to entries and leaves their order to the caller, who must sort afterwards. The rows are
// built anew on each call and carry no id, as they are not rows of engine_meter_history.
void meterAddCharterReadings(Database& db, qint64 boatId, Rows& entries)
{
    if (!db.tableExists(QStringLiteral("bareboat_charter_details")))
        return;
    // The hour columns are looked up by name before use, so a table that lacks one of them still
    // yields the readings of the other.
    const QStringList columns = db.tableColumns(QStringLiteral("bareboat_charter_details"));
    const std::optional<Row> config = BoatConfigStore::read(db, boatId);
    const SqlValue count = config ? config->value(QStringLiteral("engine_count")) : SqlValue();
    // Without a configuration row or a stored count the boat is taken to have one engine; the
    // count takes part in translating charter meter keys to engine keys.
    const qint64 engineCount = count.isNull() ? 1 : count.toInt();
    const Rows charters = db.query(
        QStringLiteral("SELECT d.*, c.start_date, c.end_date, c.start_time, c.end_time, c.customer_name "
                       "FROM bareboat_charter_details d JOIN boat_charters c ON c.uuid = d.charter_uuid "
                       "WHERE c.boat_id = ?"),
        {boatId});
    for (const Row& charter : charters) {
        std::optional<IsoTimestamp> checkin;
        // Check-in has to come first, because the check-out pass compares its own time with the
        // check-in moment found here.
        for (const bool isCheckin : {true, false}) {
            const QString column = isCheckin ? QStringLiteral("checkin_engine_hours")
                                             : QStringLiteral("checkout_engine_hours");
            if (!columns.contains(column))
                continue;
            std::optional<IsoTimestamp> at = isCheckin ? meterCharterTime(charter, "start_date", "start_time")
                                                       : meterCharterTime(charter, "end_date", "end_time");
            if (!at)
                continue;
            // A check-out on the day of check-in but earlier in it is raised to the check-in
            // moment. With check-in at 14:00 and an end date without a time that reads as 00:00,
            // the check-out becomes 14:00 too, and its lower rank then lists it as the newer of
            // the two. A check-out on another day is left as it is.
            if (isCheckin)
                checkin = at;
            else if (checkin && at->dateTime().date() == checkin->dateTime().date()
                     && meterMicros(*at) < meterMicros(*checkin))
                at = checkin;
            // Tested only after the time is worked out, so a check-in without hours still provides
            // the moment for the check-out comparison.
            const SqlValue stored = charter.value(column);
            if (stored.isNull())
                continue;
            // One stored text can give several entries, one per meter. Fractions of an hour are
            // kept here; currentReadings cuts them off.
            for (const auto& [meterKey, hours] : meterCharterValues(stored.toText())) {
                entries.push_back(Row{
                    {QStringLiteral("boat_id"), boatId},
                    {QStringLiteral("engine_key"), EquipmentKeys::fromCharterMeterKey(meterKey, engineCount)},
                    {QStringLiteral("hours"), hours},
                    {QStringLiteral("recorded_at"), at->toIsoString()},
                    {QStringLiteral("charter_uuid"), charter.value(QStringLiteral("charter_uuid"))},
                    {QStringLiteral("customer_name"), charter.value(QStringLiteral("customer_name"))},
                    {QStringLiteral("source"), isCheckin ? "checkin" : "checkout"},
                });
            }
        }
    }
}

// A lower rank sorts first within one instant. This version for stored text and the one for
// MeterReadingSource must give equal ranks, or history and readings would list the same boat in
// different orders.
int meterSourceRank(const QString& source)
{
    if (source == QLatin1String("checkout"))
        return 0;
    if (source == QLatin1String("checkin"))
        return 1;
    return 2;
}

int meterSourceRank(MeterReadingSource source)
{
    switch (source) {
    case MeterReadingSource::CheckOut:
        return 0;
    case MeterReadingSource::CheckIn:
        return 1;
    case MeterReadingSource::Manual:
    case MeterReadingSource::Other:
        break;
    }
    return 2;
}

int meterSourceRank(const Row& entry)
{
    return meterSourceRank(entry.value(QStringLiteral("source")).toText());
}

// Newest first; at one instant check-out, then check-in, then plain readings; readings whose
// time does not parse last. Small keys are sorted, each entry's time and rank worked out once,
// and the entries then moved once into their places: tens of thousands of readings sort
// without moving rows around.
struct MeterSortKey {
    qint64 at; // when hasAt
    quint32 index; // a history of four billion readings would not fit in memory anyway
    quint8 rank;
    bool hasAt;

    // A missing time is stored as 0, which is also a real moment, the epoch; hasAt is what tells
    // them apart and must be tested before at.
    MeterSortKey(std::optional<qint64> time, int sourceRank, size_t entry)
        : at(time.value_or(0)), index(quint32(entry)), rank(quint8(sourceRank)), hasAt(time.has_value())
    {
    }
};

// keys must hold exactly one key per entry, with each index from 0 to size - 1 once. The placing
// loop follows these indexes as a permutation and would not come back to its start if one were
// repeated or left out.
template <typename Entries> void meterSortByKeys(Entries& entries, std::vector<MeterSortKey>& keys)
{
    std::stable_sort(keys.begin(), keys.end(), [](const MeterSortKey& a, const MeterSortKey& b) {
        if (a.hasAt != b.hasAt)
            return a.hasAt;
        // Two entries without a time count as equal, and the stable sort then keeps them in the
        // order they were gathered. The same holds for equal times with equal ranks.
        if (!a.hasAt)
            return false;
        if (a.at != b.at)
            return a.at > b.at;
        return a.rank < b.rank;
    });
    // Into place cycle by cycle, each entry moved once, without a second list.
    std::vector<bool> placed(entries.size(), false);
    for (size_t start = 0; start < keys.size(); ++start) {
        if (placed[start] || keys[start].index == start) {
            placed[start] = true;
            continue;
        }
        // With sorted indexes 2, 0, 1 over A, B, C: A is held, place 0 takes C, place 2 takes B,
        // and place 1, whose index is the start, takes the held A, giving C, A, B. placed stops
        // later starts from walking the same cycle again.
        auto held = std::move(entries[start]);
        size_t target = start;
        while (keys[target].index != start) {
            entries[target] = std::move(entries[keys[target].index]);
            placed[target] = true;
            target = keys[target].index;
        }
        entries[target] = std::move(held);
        placed[target] = true;
    }
}

// hadCurrent must come from a look-up in the same transaction, as it alone chooses between insert
// and update. The update keeps the row and its id, so the unit keeps its place in currentReadings,
// which lists by id.
void meterWriteCurrent(Database& db, qint64 boatId, const QString& engineKey, bool hadCurrent, const Row& reading)
{
    if (!hadCurrent) {
        db.insert(QStringLiteral("engine_hours"),
                  Row{{QStringLiteral("boat_id"), boatId},
                      {QStringLiteral("engine_key"), engineKey},
                      {QStringLiteral("engine_label"), reading.value(QStringLiteral("engine_label"))},
                      {QStringLiteral("hours"), reading.value(QStringLiteral("hours"))},
                      {QStringLiteral("recorded_at"), reading.value(QStringLiteral("recorded_at"))}});
        return;
    }
    db.execute(QStringLiteral("UPDATE engine_hours SET engine_label = ?, hours = ?, recorded_at = ? "
                              "WHERE boat_id = ? AND engine_key = ?"),
               {reading.value(QStringLiteral("engine_label")), reading.value(QStringLiteral("hours")),
                reading.value(QStringLiteral("recorded_at")), boatId, engineKey});
}

} // namespace

void EngineMeterStore::save(Database& db, qint64 boatId, const QString& engineKey, const QString& engineLabel,
                            qint64 hours, const QDateTime& recordedAt)
{
    meterRequireHours(hours);
    const Row reading{{QStringLiteral("boat_id"), boatId},
                      {QStringLiteral("engine_key"), engineKey},
                      {QStringLiteral("engine_label"), engineLabel},
                      {QStringLiteral("hours"), hours},
                      {QStringLiteral("recorded_at"), IsoTimestamp(recordedAt).toIsoString()}};
    // The current row is read inside the transaction, since the choice of insert, update or
    // history only rests on it.
    Transaction tx(db);
    const Rows current = db.query(
        QStringLiteral("SELECT * FROM engine_hours WHERE boat_id = ? AND engine_key = ? LIMIT 1"), {boatId, engineKey});
    // Done before the update below, which overwrites the only engine_hours row this value is held
    // in.
    if (!current.empty())
        meterKeepInHistory(db, current.front());
    meterKeepInHistory(db, reading);
    const std::optional<qint64> currentAt = current.empty() ? std::nullopt : meterTime(current.front());
    // Only a strictly older reading stops here. With a current reading at 10:00, one for 09:00
    // stays in the history, while a second one for 10:00 replaces the current value. A current row
    // whose time does not parse is replaced as well.
    if (currentAt && meterMicros(recordedAt) < *currentAt) {
        // The history rows added above must be kept on this path too, so it commits before
        // leaving.
        tx.commit();
        return;
    }
    if (current.empty()) {
        db.insert(QStringLiteral("engine_hours"), reading);
    } else {
        db.execute(QStringLiteral("UPDATE engine_hours SET boat_id = ?, engine_key = ?, engine_label = ?, hours = ?, "
                                  "recorded_at = ? WHERE id = ?"),
                   {boatId, engineKey, engineLabel, hours, reading.value(QStringLiteral("recorded_at")),
                    current.front().value(QStringLiteral("id"))});
    }
    tx.commit();
}

Rows EngineMeterStore::history(Database& db, qint64 boatId)
{
    Rows entries = db.query(QStringLiteral("SELECT * FROM engine_meter_history WHERE boat_id = ?"), {boatId});
    meterAddCharterReadings(db, boatId, entries);
    sortHistory(entries);
    return entries;
}

MeterHistoryReadings EngineMeterStore::readings(Database& db, qint64 boatId)
{
    MeterHistoryReadings readings;
    MeterHistoryTime times;
    // A boat has a few units: each key's text is made once and shared by its readings.
    QByteArray lastKeyUtf8;
    QString lastKey;
    // Serves only to reserve space; charter readings come on top and may still grow the lists.
    const size_t stored = size_t(
        db.scalar(QStringLiteral("SELECT count(*) FROM engine_meter_history WHERE boat_id = ?"), {boatId}).toInt());
    readings.reserve(stored);
    // Each reading's sort key is taken as it is made, while the reading is at hand.
    std::vector<MeterSortKey> keys;
    keys.reserve(stored);
    Statement select(
        db, QStringLiteral("SELECT id, engine_key, hours, recorded_at FROM engine_meter_history WHERE boat_id = ?"));
    select.bind(1, boatId);
    while (select.step()) {
        const SqlValue id = select.column(0);
        const SqlValue key = select.column(1);
        const std::optional<QByteArrayView> keyUtf8 = key.utf8IfHeld();
        // Comparing raw bytes with the previous row's key avoids building a QString for each row
        // in a run of the same unit. The isNull test forces the first row through, where an empty
        // key would otherwise equal the still empty lastKeyUtf8. The bytes are copied because the
        // view belongs to a value that lives for one pass.
        if (!keyUtf8 || lastKey.isNull() || *keyUtf8 != QByteArrayView(lastKeyUtf8)) {
            lastKey = key.toText();
            lastKeyUtf8 = keyUtf8 ? keyUtf8->toByteArray() : lastKey.toUtf8();
        }
        SqlValue recordedAt = select.column(3);
        const std::optional<qint64> at = times.micros(recordedAt);
        // The index is the size before the reading is added, so it names the place the reading is
        // about to take. The charter loop below adds first and therefore uses size() - 1.
        keys.emplace_back(at, meterSourceRank(MeterReadingSource::Manual), readings.size());
        readings.push_back(MeterHistoryReading{.id = id.isInteger() ? std::optional<qint64>(id.toInt()) : std::nullopt,
                                               .at = at,
                                               .engineKey = lastKey,
                                               .hours = select.column(2),
                                               .recordedAt = std::move(recordedAt),
                                               .charter = nullptr,
                                               .source = MeterReadingSource::Manual});
    }
    Rows charterReadings;
    meterAddCharterReadings(db, boatId, charterReadings);
    for (const Row& row : charterReadings) {
        readings.push_back(MeterHistoryReading::fromRow(row, times));
        keys.emplace_back(readings.back().at, meterSourceRank(readings.back().source), readings.size() - 1);
    }
    meterSortByKeys(readings, keys);
    return readings;
}

Rows EngineMeterStore::sharedHistory(Database& db, qint64 boatId, const Rows& charterMeters)
{
    Rows entries = db.query(QStringLiteral("SELECT * FROM engine_meter_history WHERE boat_id = ?"), {boatId});
    const Rows current = db.query(QStringLiteral("SELECT * FROM engine_hours WHERE boat_id = ?"), {boatId});
    for (const Row& row : current) {
        // A current row counts as present when unit, time and hours agree; label and id are left
        // out of the comparison. The three are compared as stored values, not as parsed moments.
        const bool present = std::any_of(entries.begin(), entries.end(), [&row](const Row& entry) {
            for (const char* column : {"engine_key", "recorded_at", "hours"}) {
                if (!(entry.value(QString::fromLatin1(column)) == row.value(QString::fromLatin1(column))))
                    return false;
            }
            return true;
        });
        if (!present)
            entries.push_back(row);
    }
    entries.insert(entries.end(), charterMeters.begin(), charterMeters.end());
    sortHistory(entries);
    return entries;
}

Rows EngineMeterStore::currentReadings(Database& db, qint64 boatId, const Rows& history, const QDateTime& now)
{
    // A list rather than a map, so that units stay in engine_hours id order and units known only
    // from charters follow in the order the history brings them.
    std::vector<std::pair<QString, Row>> held;
    const Rows stored = db.query(QStringLiteral("SELECT * FROM engine_hours WHERE boat_id = ? ORDER BY id ASC"),
                                 {boatId});
    for (const Row& row : stored)
        held.emplace_back(row.value(QStringLiteral("engine_key")).toText(), row);
    for (const Row& entry : history) {
        // Only entries with a source, the charter readings, can displace a held row; plain
        // readings are passed over.
        if (!entry.contains(QStringLiteral("source")) || entry.value(QStringLiteral("source")).isNull())
            continue;
        const std::optional<qint64> at = meterTime(entry);
        // A charter entry dated after now is not shown as current; one at exactly now is.
        if (!at || *at > meterMicros(now))
            continue;
        const QString key = entry.value(QStringLiteral("engine_key")).toText();
        auto slot = std::find_if(held.begin(), held.end(), [&key](const auto& item) { return item.first == key; });
        if (slot != held.end()) {
            const std::optional<qint64> heldAt = meterTime(slot->second);
            // An equal time does not displace what is held. In a sorted history a check-out comes
            // before a check-in of the same instant, so the check-out stays. A held row without a
            // readable time gives way.
            if (heldAt && *heldAt >= *at)
                continue;
        }
        Row shown = slot != held.end() ? slot->second : Row();
        // Taken before the entry's columns are laid over the row, so that the unit keeps its own
        // label. Columns the entry lacks keep the stored row's values, and a unit without a label
        // shows its key.
        const SqlValue label = shown.value(QStringLiteral("engine_label"));
        for (const auto& [column, value] : entry)
            shown.set(column, value);
        shown.set(QStringLiteral("engine_label"), label.isNull() ? SqlValue(key) : label);
        // Current readings are whole hours, as save stores them, so a charter value of 1250.9
        // shows as 1250.
        shown.set(QStringLiteral("hours"), qint64(std::floor(entry.value(QStringLiteral("hours")).toReal())));
        if (slot != held.end())
            slot->second = std::move(shown);
        else
            held.emplace_back(key, std::move(shown));
    }
    Rows rows;
    rows.reserve(held.size());
    for (auto& item : held)
        rows.push_back(std::move(item.second));
    return rows;
}

void EngineMeterStore::edit(Database& db, qint64 boatId, const QString& engineKey, qint64 hours, qint64 readingId,
                            const IsoTimestamp& recordedAt)
{
    meterRequireHours(hours);
    Transaction tx(db);
    const Rows current = meterCurrentRows(db, boatId, engineKey);
    const std::optional<Row> reading = meterReading(db, boatId, engineKey, readingId);
    if (!reading)
        throw StateError(QStringLiteral("Meter reading not found"),
                         QStringLiteral("Η ένδειξη του μετρητή δεν βρέθηκε"));
    if (!current.empty()) {
        // The current value survives the edit in the history.
        const Row& shown = current.front();
        // Skipped when the reading being edited matches the current value, as that is the very
        // value the edit corrects.
        if (!(shown.value(QStringLiteral("hours")) == reading->value(QStringLiteral("hours")))
            || !(shown.value(QStringLiteral("recorded_at")) == reading->value(QStringLiteral("recorded_at"))))
            meterKeepInHistory(db, shown);
    }
    // The id alone is enough here, because meterReading has already tied it to this boat and unit
    // within the transaction.
    const int changed = db.execute(
        QStringLiteral("UPDATE engine_meter_history SET hours = ?, recorded_at = ? WHERE id = ?"),
        {hours, recordedAt.toIsoString(), readingId});
    if (changed != 1)
        throw StateError(QStringLiteral("Meter reading not found"),
                         QStringLiteral("Η ένδειξη του μετρητή δεν βρέθηκε"));
    // Newest by time; a delete orders by the stored text, which agrees while all readings of a
    // unit share one format.
    const Rows newest = db.query(
        QStringLiteral("SELECT * FROM engine_meter_history WHERE boat_id = ? AND engine_key = ? "
                       "ORDER BY julianday(recorded_at) DESC, id DESC LIMIT 1"),
        {boatId, engineKey});
    // newest cannot be empty, since the row just updated belongs to this unit. It need not be the
    // edited one: with 100 hours at 10:00 and 120 at 12:00, moving the second to 09:00 makes the
    // 100 hours current.
    meterWriteCurrent(db, boatId, engineKey, !current.empty(), newest.front());
    tx.commit();
}

void EngineMeterStore::remove(Database& db, qint64 boatId, const QString& engineKey, qint64 readingId)
{
    Transaction tx(db);
    const Rows current = meterCurrentRows(db, boatId, engineKey);
    const std::optional<Row> reading = meterReading(db, boatId, engineKey, readingId);
    if (!reading) {
        tx.commit();
        return;
    }
    // Deleted before the search for the newest reading, which would otherwise find this same row
    // again. reading is a copy, so its values remain for the comparison below.
    db.execute(QStringLiteral("DELETE FROM engine_meter_history WHERE id = ?"), {readingId});
    // engine_hours holds no id of a history row, so time and hours together decide whether the
    // deleted reading was the current one. If not, the current row is left alone.
    const bool wasCurrent = !current.empty()
        && current.front().value(QStringLiteral("recorded_at")) == reading->value(QStringLiteral("recorded_at"))
        && current.front().value(QStringLiteral("hours")) == reading->value(QStringLiteral("hours"));
    if (wasCurrent) {
        const Rows newest = db.query(
            QStringLiteral("SELECT * FROM engine_meter_history WHERE boat_id = ? AND engine_key = ? "
                           "ORDER BY recorded_at DESC, id DESC LIMIT 1"),
            {boatId, engineKey});
        if (newest.empty())
            removeCurrent(db, boatId, engineKey);
        else
            meterWriteCurrent(db, boatId, engineKey, true, newest.front());
    }
    tx.commit();
}

void EngineMeterStore::removeCurrent(Database& db, qint64 boatId, const QString& engineKey)
{
    // Opens no transaction of its own; remove calls it inside the one it holds.
    db.execute(QStringLiteral("DELETE FROM engine_hours WHERE boat_id = ? AND engine_key = ?"), {boatId, engineKey});
}

void EngineMeterStore::sortHistory(Rows& entries)
{
    MeterHistoryTime times;
    std::vector<MeterSortKey> keys;
    keys.reserve(entries.size());
    // All keys are made before any entry moves, as each index refers to the original position.
    for (size_t i = 0; i < entries.size(); ++i)
        keys.emplace_back(meterTime(entries[i], times), meterSourceRank(entries[i]), i);
    meterSortByKeys(entries, keys);
}

} // namespace pelorin
