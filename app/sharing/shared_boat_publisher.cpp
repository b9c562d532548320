/*
 * Sends one boat's data to its crew workspace as a series of awaited service calls. A publish
 * checks its input, has the workspace id confirmed, then sends the profile and the tables chunk by
 * chunk, with the meter readings and attachments last; a call that throws ends the run at that
 * point. Table records come from the snapshot the caller hands in, while meter readings are read
 * afresh from the account database. Meter syncs, whether started by a publish or on their own,
 * share one process-wide queue and stop quietly once the signed-in user is no longer the one who
 * asked.
 */
#include "app/sharing/shared_boat_publisher.h"

#include "app/account/current_user.h"
#include "app/boats/boat_records.h"
#include "app/core/errors.h"
#include "app/core/file_picker.h"
#include "app/core/iso_timestamp.h"
#include "app/core/json_value.h"
#include "app/core/safe_file_name.h"
#include "app/core/serial_queue.h"
#include "app/crew/crew_access_service.h"
#include "app/equipment_services/engine_meter_records.h"
#include "app/sharing/shared_attachment_upload.h"
#include "app/sharing/shared_boat_profile.h"
#include "app/sharing/shared_boat_schema.h"
#include "app/sharing/shared_boat_snapshot.h"
#include "app/store/account_database.h"

#include <algorithm>
#include <memory>

namespace pelorin {

namespace {

// Held through a pointer so that resetForTesting can put a new queue in its place; the first queue
// is made on first use.
std::unique_ptr<SerialQueue>& publisherChainStorage()
{
    static std::unique_ptr<SerialQueue> chain = std::make_unique<SerialQueue>();
    return chain;
}

// Asked again after the waits of a meter sync, because the account can change while the coroutine
// is suspended.
bool publisherSameUser(const QString& uid)
{
    return CurrentUser::instance().uid() == uid;
}

// One history row as the workspace keeps it: the time in UTC with its fraction and "Z".
JsonValue publisherReading(const Row& row)
{
    const IsoTimestamp at = IsoTimestamp::parse(row.value(QStringLiteral("recorded_at")).toText());
    // QDateTime resolves only to milliseconds, so the finer digits are handed over separately and
    // survive the shift to UTC. A reading taken at 14:30 with offset +03:00 is sent as 11:30.
    const IsoTimestamp utc(at.dateTime().toUTC(), at.extraMicroseconds());
    return JsonValue(JsonValue::Members{
        {QStringLiteral("engine_key"), JsonValue(row.value(QStringLiteral("engine_key")).toText())},
        {QStringLiteral("hours"), JsonValue::fromSqlValue(row.value(QStringLiteral("hours")))},
        {QStringLiteral("recorded_at"), JsonValue(utc.toIsoString())},
        {QStringLiteral("source"), JsonValue(row.value(QStringLiteral("source")).toText())},
    });
}

// The importer takes at most this many records per call.
constexpr qsizetype kPublisherChunk = 100;

// The arguments of the publisher's calls, so its steps read one call a line.
JsonValue publisherCreateArguments(const Boat& boat)
{
    // The boat's uuid doubles as the request id, so each publish of the same boat asks with the
    // same id. The dereference relies on the uuid check at the start of publish.
    return JsonValue(JsonValue::Members{{QStringLiteral("requestId"), JsonValue(*boat.uuid())},
                                        {QStringLiteral("name"), JsonValue(boat.name())}});
}

JsonValue publisherProfileArguments(const QString& workspace, const Boat& boat)
{
    return JsonValue(JsonValue::Members{{QStringLiteral("boatId"), JsonValue(workspace)},
                                        {QStringLiteral("profile"), publishedBoatProfile(boat.toMap())}});
}

JsonValue publisherImportArguments(const QString& workspace, const QString& table, JsonValue chunk)
{
    return JsonValue(JsonValue::Members{{QStringLiteral("boatId"), JsonValue(workspace)},
                                        {QStringLiteral("table"), JsonValue(table)},
                                        {QStringLiteral("records"), std::move(chunk)}});
}

JsonValue publisherMeterArguments(const QString& workspace, const QString& boatUuid, JsonValue readings)
{
    return JsonValue(JsonValue::Members{
        {QStringLiteral("boatId"), JsonValue(workspace)},
        {QStringLiteral("localBoatUuid"), JsonValue(boatUuid)},
        {QStringLiteral("readings"), std::move(readings)},
    });
}

} // namespace

SharedBoatPublisher::SharedBoatPublisher(CrewAccessService& crew) : m_crew(crew)
{
}

QCoro::Task<JsonValue> SharedBoatPublisher::snapshot(qint64 localBoatId)
{
    QCoro::Task<JsonValue> reading = AccountDatabase::instance().read(
        [localBoatId](Database& db) { return readSharedBoatSnapshot(db, localBoatId); });
    co_return co_await std::move(reading);
}

QCoro::Task<QString> SharedBoatPublisher::publish(Boat boat, QStringList tables, JsonValue snapshot,
                                                  std::function<void(const QString&)> progress, bool withAttachments,
                                                  QString expectedWorkspaceId)
{
    // The service, not this publisher, is held across the waits: a caller may hand in a
    // publisher that is gone once the first call is under way.
    CrewAccessService& crew = m_crew;
    // Both optionals are dereferenced further down without another test, so this check has to stay
    // ahead of every call.
    if (!boat.id() || !boat.uuid() || boat.uuid()->isEmpty())
        throw StateError(QStringLiteral("Boat identity is missing."));
    // A table named twice would otherwise have its records imported twice.
    tables.removeDuplicates();
    for (const QString& table : tables) {
        // The whole list is checked before the first call, so a bad name in last place still stops
        // the publish with nothing sent. The schema test also lets the progress line below use the
        // table pointer without a null check. An empty array passes.
        if (!sharedBoatSchema().contains(table) || !snapshot.value(table).isArray())
            throw ArgumentError(QStringLiteral("The snapshot holds no table ") + table + QLatin1Char('.'));
    }
    QCoro::Task<JsonValue> creating = crew.call(QStringLiteral("createBoat"), publisherCreateArguments(boat));
    const JsonValue created = co_await std::move(creating);
    const JsonValue id = created.value(QStringLiteral("id"));
    // By now createBoat has been called; a mismatch holds back the profile and everything after
    // it.
    if (!id.isString() || id.toString() != expectedWorkspaceId)
        throw StateError(QStringLiteral("Workspace identity mismatch. No records published."));
    const QString workspace = id.toString();

    QCoro::Task<JsonValue> profiling = crew.call(QStringLiteral("publishProfile"),
                                                 publisherProfileArguments(workspace, boat));
    co_await std::move(profiling);

    for (const QString& table : tables) {
        progress(sharedBoatSchema().table(table)->greek + QStringLiteral("…"));
        // Kept in a named value because records refers into it for the whole loop.
        const JsonValue tableRecords = snapshot.value(table);
        const JsonValue::Array& records = tableRecords.items();
        // With 250 records the chunks are 0 to 100, 100 to 200 and 200 to 250, the end being
        // exclusive. An empty table is announced but makes no call.
        for (qsizetype start = 0; start < qsizetype(records.size()); start += kPublisherChunk) {
            const qsizetype end = std::min(qsizetype(records.size()), start + kPublisherChunk);
            JsonValue chunk(JsonValue::Array(records.begin() + start, records.begin() + end));
            QCoro::Task<JsonValue> importing = crew.call(QStringLiteral("importRecords"),
                                                         publisherImportArguments(workspace, table, std::move(chunk)));
            // Each chunk is awaited before the next is built, so records arrive in snapshot order
            // and a failure leaves the later chunks unsent.
            co_await std::move(importing);
        }
    }

    if (tables.contains(QStringLiteral("engine_hours"))) {
        // The temporary publisher is gone at the end of this statement. That works because a QCoro
        // task starts running at once, and syncCharterMeters reads m_crew before its first
        // suspension. Handing over the confirmed workspace spares the sync its listBoats search.
        QCoro::Task<> meters = SharedBoatPublisher(crew).syncCharterMeters(*boat.id(), workspace);
        co_await std::move(meters);
    }
    // Runs after the table loop, so the document records have been imported before their
    // attachments follow.
    if (withAttachments && tables.contains(QStringLiteral("document_records"))) {
        QCoro::Task<> uploading = uploadSharedAttachments(crew, *boat.id(), workspace, progress);
        co_await std::move(uploading);
    }
    co_return workspace;
}

SerialQueue& SharedBoatPublisher::meterChain()
{
    return *publisherChainStorage();
}

void SharedBoatPublisher::resetForTesting()
{
    publisherChainStorage() = std::make_unique<SerialQueue>();
}

QCoro::Task<> SharedBoatPublisher::saveBytes(QString fileName, QByteArray bytes)
{
    // Where it went is the user's business; cancelling answers nothing.
    QCoro::Task<std::optional<QString>> saving = FilePicker::saveFile(std::move(bytes), safeFileName(fileName),
                                                                      QString(), QStringLiteral("documents"));
    co_await std::move(saving);
}

QCoro::Task<> SharedBoatPublisher::syncCharterMeters(qint64 localBoatId, std::optional<QString> expectedBoatId)
{
    // Taken when the sync is requested, not when its turn comes, so a sync that waited in the
    // queue can tell that the account has changed since.
    const QString uid = CurrentUser::instance().uid();
    if (uid.isEmpty())
        co_return;
    // The lambda captures the client's address instead of this, and meterBody takes the other
    // values by copy into its own coroutine frame. Neither the publisher nor the lambda has to
    // outlive the wait, but the client does.
    QCoro::Task<> queued = meterChain().run<void>([crew = &m_crew, localBoatId, expectedBoatId, uid]() {
        return meterBody(*crew, localBoatId, expectedBoatId, uid);
    });
    co_await std::move(queued);
}

QCoro::Task<> SharedBoatPublisher::meterBody(CrewAccessService& crew, qint64 localBoatId,
                                             std::optional<QString> expectedBoatId, QString uid)
{
    // Tested before the database is touched, since earlier syncs may have kept this one waiting
    // through a change of account.
    if (!publisherSameUser(uid))
        co_return;
    AccountDatabase& records = AccountDatabase::instance();
    QCoro::Task<std::optional<Boat>> readingBoat = BoatRecords::getBoat(records, localBoatId);
    const std::optional<Boat> boat = co_await std::move(readingBoat);
    // The boat is looked up only now, so one deleted while the sync was queued ends it here
    // without an error.
    if (!publisherSameUser(uid) || !boat || !boat->uuid() || boat->uuid()->isEmpty())
        co_return;
    const QString boatUuid = *boat->uuid();

    QString workspace = expectedBoatId.value_or(QString());
    if (!expectedBoatId) {
        QCoro::Task<JsonValue> listing = crew.call(QStringLiteral("listBoats"));
        const JsonValue answer = co_await std::move(listing);
        if (!publisherSameUser(uid))
            co_return;
        const JsonValue boats = answer.value(QStringLiteral("boats"));
        // An answer without a boats array counts as an empty list and ends in the return below.
        for (qsizetype i = 0; boats.isArray() && i < boats.size(); ++i) {
            const JsonValue& entry = boats.at(i);
            const JsonValue owner = entry.value(QStringLiteral("owner"));
            const JsonValue local = entry.value(QStringLiteral("localBoatUuid"));
            // The type tests come before the conversions, so an entry with either field missing or
            // of another type is passed over. A workspace where the user is only a member does not
            // match, even if it carries the same uuid.
            if (owner.isBool() && owner.toBool() && local.isString() && local.toString() == boatUuid) {
                workspace = entry.value(QStringLiteral("id")).toString();
                break;
            }
        }
        if (workspace.isEmpty())
            co_return;
    }

    QCoro::Task<Rows> readingHistory = EngineMeterRecords::getEngineMeterHistory(records, localBoatId);
    const Rows history = co_await std::move(readingHistory);
    // The last check before sending: readings fetched for one account must not go out under
    // another's sign-in.
    if (!publisherSameUser(uid))
        co_return;
    JsonValue readings = JsonValue::array();
    for (const Row& row : history) {
        const QString source = row.value(QStringLiteral("source")).toText();
        // Rows from any other source stay out of the published set.
        if (source == QLatin1String("checkin") || source == QLatin1String("checkout"))
            readings.append(publisherReading(row));
    }
    QCoro::Task<JsonValue> publishing = crew.call(QStringLiteral("publishCharterMeters"),
                                                  publisherMeterArguments(workspace, boatUuid, std::move(readings)));
    co_await std::move(publishing);
}

} // namespace pelorin
