/*
 * Keeps a local projection database of a boat shared through a workspace and sends local changes
 * back to the crew function. Refreshes, writes and boat saves are queued on m_queue, so they take
 * turns. A refresh downloads into memory and then rebuilds the rows in one transaction. A write
 * runs in a transaction, is compared with m_committedRows, and is kept only after the crew
 * function has accepted the resulting changes. m_workspace holds the rights that can() answers
 * from, while m_stale, m_revoked and m_closed decide what is refused before any work starts.
 */
#include "app/sharing/shared_boat_database.h"

#include "app/account/current_user.h"
#include "app/core/clock.h"
#include "app/core/diagnostics.h"
#include "app/core/errors.h"
#include "app/core/iso_timestamp.h"
#include "app/core/refusal_error.h"
#include "app/crew/crew_access_service.h"
#include "app/crew/crew_record_pages.h"
#include "app/crew/crew_boat_load.h"
#include "app/crew/shared_rows.h"
#include "app/sharing/shared_boat_profile.h"
#include "app/sharing/shared_boat_schema.h"
#include "app/sharing/shared_change_set.h"
#include "app/sharing/shared_projection_rows.h"
#include "app/sharing/shared_projection_store.h"
#include "app/sharing/shared_request_id.h"
#include "app/store/account_database.h"
#include "app/store/database.h"
#include "app/store/projection_write_rule.h"
#include "app/store/row_change_watch.h"
#include "app/store/transaction.h"

#include <QSet>
#include <type_traits>
#include <utility>

namespace pelorin {

namespace {

const QString kSharedBoatClosed = QStringLiteral("Shared boat closed.");
const QString kSharedBoatPreviewEcho = QStringLiteral("Crew preview requires the updated crewAccess function.");
const QString kSharedBoatAccessChanged = QStringLiteral("Access changed. Refresh again.");
const QString kSharedBoatAccountChanged = QStringLiteral("Ο λογαριασμός άλλαξε. Άνοιξε ξανά το σκάφος.");
const QString kSharedBoatPreviewReadOnly = QStringLiteral("Crew preview is read-only.");
const QString kSharedBoatNoBoatEdit = QStringLiteral("Δεν επιτρέπεται η επεξεργασία σκάφους.");
const QString kSharedBoatNoAction = QStringLiteral("Δεν επιτρέπεται αυτή η ενέργεια.");
const QString kSharedBoatStale = QStringLiteral("Ανανέωσε τα κοινά δεδομένα πριν αποθηκεύσεις ξανά.");
const QString kSharedBoatBadAnswer = QStringLiteral("Crew service unavailable. Check server deployment.");
const QString kSharedBoatTooManyChanges = QStringLiteral("At most 1000 changes can be committed at once.");
const QString kSharedBoatTooManyChangesGreek = QStringLiteral("Έως 1000 αλλαγές μπορούν να αποθηκευτούν με μία φορά.");

// The crew function takes one change set in one request and one transaction of its own; a larger
// set is refused here, before anything is sent, so the boat does not turn stale for it.
constexpr size_t kSharedBoatMaxChanges = 1000;

// The refusals with one wording, Greek or English, shown as it is on every screen.
RefusalError sharedBoatRefusal(const QString& message)
{
    return RefusalError(message, message);
}

StateError sharedBoatState(const QString& message)
{
    return StateError(message, message);
}

// A write for a shared boat whose workspace was deleted, as a write for a deleted boat of the
// account's own is refused.
RefusalError sharedBoatGone()
{
    return RefusalError(QStringLiteral("This boat no longer exists; nothing was saved."),
                        QStringLiteral("Αυτό το σκάφος δεν υπάρχει πια· δεν αποθηκεύτηκε τίποτα."));
}

// The state dropEverything() leaves in m_workspace: with owner false and no permission listed,
// can() answers false for each key until rights are read again.
JsonValue sharedBoatNoRights()
{
    JsonValue record = JsonValue::object();
    record.insert(QStringLiteral("owner"), false);
    record.insert(QStringLiteral("permissions"), JsonValue::object());
    return record;
}

// The answer's records, one {id, revision} per change in order; StateError for any other shape,
// which leaves no way to know what the crew function kept.
std::vector<JsonValue> sharedBoatCommitted(JsonValue answer, size_t changes)
{
    // The count must match because keepCommitted() pairs records[i] with changes[i]; with one
    // record for two changes, nobody could tell which it belongs to.
    const JsonValue* records = answer.find(QStringLiteral("records"));
    if (!records || !records->isArray() || size_t(records->size()) != changes)
        throw StateError(kSharedBoatBadAnswer);
    for (const JsonValue& record : records->items()) {
        const JsonValue* id = record.isObject() ? record.find(QStringLiteral("id")) : nullptr;
        const JsonValue* revision = record.isObject() ? record.find(QStringLiteral("revision")) : nullptr;
        if (!id || !id->isString() || id->toString().isEmpty() || !revision || !revision->isInteger())
            throw StateError(kSharedBoatBadAnswer);
    }
    // records points into this same answer, so nothing may be taken out until the checks are over.
    return answer.take(QStringLiteral("records")).takeItems();
}

} // namespace

SharedBoatDatabase::SharedBoatDatabase(QString workspaceId, std::optional<QString> previewMemberId)
    : m_workspaceId(std::move(workspaceId)), m_previewMemberId(std::move(previewMemberId))
{
}

SharedBoatDatabase::~SharedBoatDatabase() = default;

// The order matters. The account id is noted before the first wait, so a switch of account during
// opening is caught by checkIdentity(). The write rule is installed before m_records exists, and
// m_records is set before the refresh because refreshNow() demands an open boat. When that first
// refresh fails, m_raw stays set, so a second open() is refused and refresh() is the call to
// retry.
QCoro::Task<> SharedBoatDatabase::open()
{
    if (m_closed)
        throw sharedBoatState(kSharedBoatClosed);
    if (m_raw)
        throw StateError(QStringLiteral("The shared boat is open already."));
    m_openingUid = CurrentUser::instance().uid();
    prepareSharedRequestIds();
    QCoro::Task<std::unique_ptr<Database>> creating = AccountDatabase::createSharedProjection();
    m_raw = co_await std::move(creating);
    // No write may reach the projection except the refresh's own and the boat's saved row.
    m_writeRule = &ProjectionWriteRule::install(*m_raw, sharedBoatSchema().tableKeys());
    // The hooks capture this, so m_records must not be used once this object is gone. Writes made
    // through it come back as mutate() or saveBoat() and so join the queue.
    SharedBoatHooks hooks;
    hooks.transaction = [this](std::function<QCoro::Task<>(Database&)> write) { return mutate(std::move(write)); };
    hooks.settled = [this] { return m_gate.settled(); };
    hooks.saveBoat = [this](Row boat) { return saveBoat(std::move(boat)); };
    hooks.charterMeters = [this] { return charterMeters(); };
    m_records = AccountDatabase::forProjection(*m_raw, std::move(hooks));
    QCoro::Task<> refreshing = refresh();
    co_await std::move(refreshing);
}

QCoro::Task<> SharedBoatDatabase::refresh()
{
    std::function<QCoro::Task<bool>()> job = [this]() -> QCoro::Task<bool> {
        QCoro::Task<> refreshing = refreshNow();
        co_await std::move(refreshing);
        co_return true;
    };
    QCoro::Task<bool> queued = m_queue.run<bool>(std::move(job));
    co_await std::move(queued);
}

QCoro::Task<> SharedBoatDatabase::mutate(std::function<QCoro::Task<>(Database&)> write)
{
    // The rights recheck after a refusal is part of the same job, so the job behind it already
    // meets the corrected rights.
    std::function<QCoro::Task<bool>()> job = [this, write = std::move(write)]() -> QCoro::Task<bool> {
        QCoro::Task<> mutating = withRightsRechecked(mutateNow(write));
        co_await std::move(mutating);
        co_return true;
    };
    QCoro::Task<bool> queued = m_queue.run<bool>(std::move(job));
    co_await std::move(queued);
}

QCoro::Task<int> SharedBoatDatabase::saveBoat(Row boat)
{
    std::function<QCoro::Task<int>()> job = [this, boat = std::move(boat)]() -> QCoro::Task<int> {
        QCoro::Task<int> saving = withRightsRechecked(saveBoatNow(boat));
        co_return co_await std::move(saving);
    };
    QCoro::Task<int> queued = m_queue.run<int>(std::move(job));
    co_return co_await std::move(queued);
}

// The flag goes up before the wait, so jobs still in the queue refuse when their turn comes. The
// empty job then waits its own turn, and the database is closed only after the jobs ahead have
// finished with it.
QCoro::Task<> SharedBoatDatabase::close()
{
    m_closed = true;
    std::function<QCoro::Task<bool>()> drained = []() -> QCoro::Task<bool> { co_return true; };
    QCoro::Task<bool> waiting = m_queue.run<bool>(std::move(drained));
    co_await std::move(waiting);
    if (m_raw)
        m_raw->close();
}

AccountDatabase& SharedBoatDatabase::records() const
{
    requireOpen();
    return *m_records;
}

ProjectionWriteRule::Scope SharedBoatDatabase::exemptForTesting()
{
    requireOpen();
    // What the test writes is no longer the state the last change set left.
    m_committedRows.reset();
    return m_writeRule->exempt();
}

// Looks at m_records, which close() leaves set, so a closed boat still passes here; the queued
// jobs test m_closed themselves.
void SharedBoatDatabase::requireOpen() const
{
    if (!m_records)
        throw StateError(QStringLiteral("The shared boat is not open."));
}

// Searches the shared records as last read or committed, not the projection's rows. A table that
// was not read gives false.
bool SharedBoatDatabase::exists(const QString& table, const QString& field, const JsonValue& value) const
{
    const auto records = m_sharedRecords.constFind(table);
    if (records == m_sharedRecords.constEnd())
        return false;
    for (const auto& [localId, record] : *records) {
        const JsonValue data = record.value(QStringLiteral("data"));
        const JsonValue* held = data.isObject() ? data.find(field) : nullptr;
        if (held && *held == value)
            return true;
    }
    return false;
}

// Permissions are keyed as module and action joined by a dot: configuration and update give
// configuration.update. An owner passes without a look at the map. Anyone else needs that key with
// the boolean true, so a missing key, a number or a text grants nothing, and neither does a record
// that throws while it is read.
bool SharedBoatDatabase::can(const QString& module, const QString& action) const
{
    const QString key = module + QLatin1Char('.') + action;
    try {
        const JsonValue owner = m_workspace.value(QStringLiteral("owner"));
        if (owner.isBool() && owner.toBool())
            return true;
        const JsonValue* permissions = m_workspace.find(QStringLiteral("permissions"));
        if (!permissions)
            return false;
        // members() refuses anything but an object: a malformed map grants nothing.
        for (const auto& [name, granted] : permissions->members()) {
            if (name == key)
                return granted.isBool() && granted.toBool();
        }
        return false;
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Permission check failed (%1): ").arg(key) + errorText(error));
        return false;
    }
}

QString SharedBoatDatabase::identity(const QString& requestId)
{
    return sharedRecordIdentity(requestId);
}

// Touches neither m_revoked nor m_crewRefused. The membership and rights checks use it directly,
// since going through callCrew() would make a failed check start another check.
QCoro::Task<JsonValue> SharedBoatDatabase::sendCrew(QString op, JsonValue arguments)
{
    QCoro::Task<JsonValue> answer = m_crewCall
        ? m_crewCall(std::move(op), std::move(arguments))
        : CrewAccessService::instance().call(std::move(op), std::move(arguments));
    co_return co_await std::move(answer);
}

// Adds a diagnosis to a StateError: it asks for the member's boats and throws the revoked or
// deleted refusal when the membership is gone. If it is still held, the first error goes out
// unchanged, and m_crewRefused tells withRightsRechecked() that it came from the crew function.
// Other exception types pass straight through.
QCoro::Task<JsonValue> SharedBoatDatabase::callCrew(QString op, JsonValue arguments)
{
    // C++ allows no co_await inside a catch block, so the exception is carried out of it and the
    // follow-up call is made below.
    std::exception_ptr refused;
    try {
        QCoro::Task<JsonValue> answer = sendCrew(std::move(op), std::move(arguments));
        co_return co_await std::move(answer);
    } catch (const StateError&) {
        refused = std::current_exception();
    }
    // The crew function refuses a former member as a stranger; the member is told why.
    QCoro::Task<CrewMembership> asking = crewMembershipOf(sendCrew(QStringLiteral("listBoats"), JsonValue::object()),
                                                          m_workspaceId);
    if (!takeMembership(co_await std::move(asking))) {
        m_crewRefused = true;
        std::rethrow_exception(refused);
    }
    refuseLost();
}

// Returns true when the membership is lost. Deleted is kept once seen: a later Revoked answer does
// not turn it back, and both flags are cleared only by a refresh that succeeds.
bool SharedBoatDatabase::takeMembership(CrewMembership membership)
{
    if (membership == CrewMembership::Held)
        return false;
    m_revoked = true;
    m_deleted = m_deleted || membership == CrewMembership::Deleted;
    return true;
}

void SharedBoatDatabase::refuseLost() const
{
    if (m_deleted)
        throw sharedBoatGone();
    throw crewAccessRevoked();
}

// Held is also the answer when there is nothing to ask, namely for a closed, unopened or previewed
// boat. A loss already known is returned without a call.
QCoro::Task<CrewMembership> SharedBoatDatabase::checkMembership()
{
    if (m_closed || !m_raw || m_previewMemberId)
        co_return CrewMembership::Held;
    if (m_revoked)
        co_return m_deleted ? CrewMembership::Deleted : CrewMembership::Revoked;
    const QString uid = m_openingUid;
    QCoro::Task<CrewMembership> asking = crewMembershipOf(sendCrew(QStringLiteral("listBoats"), JsonValue::object()),
                                                          m_workspaceId);
    const CrewMembership membership = co_await std::move(asking);
    // Another account's answer says nothing about this one's boat.
    if (m_closed || CurrentUser::instance().uid() != uid)
        co_return CrewMembership::Held;
    takeMembership(membership);
    co_return membership;
}

// Passes the result of sending through. After a refusal by the crew function it rereads the rights
// and then throws the same error, so the caller sees the refusal when can() already follows the
// new rights, if they could be read. A lost membership skips this, because callCrew() raises that
// without setting the flag.
template <typename T> QCoro::Task<T> SharedBoatDatabase::withRightsRechecked(QCoro::Task<T> sending)
{
    // A refresh also goes through callCrew() and can leave the flag set; that must not count for
    // this task.
    m_crewRefused = false;
    std::exception_ptr refused;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(sending);
            co_return;
        } else {
            co_return co_await std::move(sending);
        }
    } catch (...) {
        // Only a refusal of the crew function itself may come from rights it changed.
        if (!std::exchange(m_crewRefused, false))
            throw;
        refused = std::current_exception();
    }
    QCoro::Task<> rechecking = recheckRights();
    co_await std::move(rechecking);
    std::rethrow_exception(refused);
}

// Takes over owner and permissions alone. The name, the profile and profileRevision stay as last
// read, matching the boat row in the projection, which is not reloaded here. A failed read keeps
// the old rights and is only logged.
QCoro::Task<> SharedBoatDatabase::recheckRights()
{
    JsonValue boat;
    try {
        QCoro::Task<JsonValue> reading = sendCrew(QStringLiteral("getSharedBoat"), readArguments());
        boat = (co_await std::move(reading)).value(QStringLiteral("boat"));
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Shared boat rights unread: ") + errorText(error));
        co_return;
    }
    // The wait may have outlasted the boat or the account, and then the answer must not change
    // m_workspace.
    if (m_closed || !boat.isObject() || CurrentUser::instance().uid() != m_openingUid)
        co_return;
    const JsonValue owner = boat.value(QStringLiteral("owner"));
    const JsonValue permissions = boat.value(QStringLiteral("permissions"));
    if (owner == m_workspace.value(QStringLiteral("owner"))
        && permissions.serialize() == m_workspace.value(QStringLiteral("permissions")).serialize())
        co_return;
    m_workspace.insert(QStringLiteral("owner"), owner);
    m_workspace.insert(QStringLiteral("permissions"), permissions);
    if (m_rightsChanged)
        m_rightsChanged();
}

// Called before work starts and again after a wait, because the signed-in user can change while a
// call is under way.
void SharedBoatDatabase::checkIdentity() const
{
    if (CurrentUser::instance().uid() != m_openingUid)
        throw sharedBoatRefusal(kSharedBoatAccountChanged);
}

Rows SharedBoatDatabase::charterMeters() const
{
    checkIdentity();
    Rows rows;
    for (const JsonValue& reading : m_charterMeters)
        rows.push_back(reading.toRow());
    return rows;
}

// Gives the shared id that a row's reference names while no local record stands for it. An unknown
// table or row yields an empty hash, so nullopt means only that nothing is recorded as unresolved.
std::optional<QString> SharedBoatDatabase::unresolvedReference(const QString& table, qint64 localId,
                                                               const QString& column) const
{
    const QHash<QString, QString> columns = m_unresolved.value(table).value(localId);
    const auto found = columns.constFind(column);
    if (found == columns.constEnd())
        return std::nullopt;
    return *found;
}

JsonValue SharedBoatDatabase::readArguments() const
{
    JsonValue arguments = JsonValue::object();
    arguments.insert(QStringLiteral("boatId"), m_workspaceId);
    if (m_previewMemberId)
        arguments.insert(QStringLiteral("previewMemberId"), *m_previewMemberId);
    return arguments;
}

// Reads the boat, then its tables page by page, then the boat again, all into memory; the
// projection changes only in rebuild(). A failure inside the try empties the shared rows, so a
// member whose access ended does not keep them. The checks before the try throw without that, and
// requireOpen() must be among them because dropEverything() uses m_raw and m_writeRule.
QCoro::Task<> SharedBoatDatabase::refreshNow()
{
    if (m_closed)
        throw sharedBoatState(kSharedBoatClosed);
    requireOpen();
    checkIdentity();
    try {
        const JsonValue arguments = readArguments();
        QCoro::Task<JsonValue> reading = callCrew(QStringLiteral("getSharedBoat"), arguments);
        const JsonValue first = co_await std::move(reading);
        const JsonValue boat = first.value(QStringLiteral("boat"));
        const JsonValue echo = boat.value(QStringLiteral("previewMemberId"));
        // An answer that does not name the previewed member has not confirmed whose view it is, so
        // it must not be shown as that member's.
        if (m_previewMemberId && !(echo.isString() && echo.toString() == *m_previewMemberId))
            throw sharedBoatState(kSharedBoatPreviewEcho);

        FetchedTables fetched;
        QSet<QString> seen;
        for (const JsonValue& table : sharedRows(first.value(QStringLiteral("tables")))) {
            const QString key = table.value(QStringLiteral("key")).toString();
            // Only the shared tables are ever filled, and each once.
            if (!sharedBoatSchema().contains(key) || seen.contains(key))
                continue;
            seen.insert(key);
            JsonValue listing = arguments;
            listing.insert(QStringLiteral("table"), key);
            QCoro::Task<JsonValue> listed = crewRecordPages(
                [this](QString op, JsonValue pageArguments) {
                return callCrew(std::move(op), std::move(pageArguments));
                },
                QStringLiteral("listRecords"), listing);
            JsonValue records = co_await std::move(listed);
            fetched.emplace_back(key, sharedProjectionRecords(std::move(records)));
        }

        // The tables were read one after another, so rights may have changed between them. The
        // second read must show the same permissions and preview id as the first; otherwise the
        // set could mix what two states of the rights allow.
        JsonValue again = arguments;
        again.insert(QStringLiteral("includeCharterMeters"), true);
        QCoro::Task<JsonValue> rereading = callCrew(QStringLiteral("getSharedBoat"), again);
        const JsonValue second = co_await std::move(rereading);
        const JsonValue secondBoat = second.value(QStringLiteral("boat"));
        if (!(secondBoat.value(QStringLiteral("previewMemberId")) == echo)
            || secondBoat.value(QStringLiteral("permissions")).serialize()
                != boat.value(QStringLiteral("permissions")).serialize())
            throw sharedBoatState(kSharedBoatAccessChanged);

        const JsonValue meters = second.value(QStringLiteral("charterMeters"));
        std::vector<JsonValue> charterMeters = meters.isNull() ? std::vector<JsonValue>() : sharedRows(meters);
        rebuild(boat, std::move(fetched));
        // rebuild() has already committed here. If the account no longer matches, the throw leads
        // to dropEverything(), which deletes those rows again.
        checkIdentity();
        m_charterMeters = std::move(charterMeters);
        m_workspace = boat;
        // The rows match the crew function again, so writes are allowed once more and an earlier
        // loss of membership is forgotten.
        m_stale = false;
        m_revoked = false;
        m_deleted = false;
    } catch (...) {
        dropEverything();
        throw;
    }
}

// Takes the rights away first, so can() refuses even if a delete below throws. m_committedRows
// must go as well, since mutateNow() would otherwise compare a write with rows that no longer
// exist.
void SharedBoatDatabase::dropEverything()
{
    m_workspace = sharedBoatNoRights();
    m_charterMeters.clear();
    m_committedRows.reset();
    const ProjectionWriteRule::Scope exempt = m_writeRule->exempt();
    Transaction transaction(*m_raw);
    SharedProjectionStore::deleteMeterHistory(*m_raw);
    SharedProjectionStore::deleteSharedRows(*m_raw);
    transaction.commit();
}

// Replaces the projection's contents in one transaction without a wait in between. The new records
// and unresolved references are gathered in locals and moved into the members only after the
// commit, so a step that throws leaves both describing the rows the rollback brings back.
void SharedBoatDatabase::rebuild(const JsonValue& boat, FetchedTables fetched)
{
    Database& db = *m_raw;
    const ProjectionWriteRule::Scope exempt = m_writeRule->exempt();
    Transaction transaction(db);
    const JsonValue owner = boat.value(QStringLiteral("owner"));
    const bool isOwner = owner.isBool() && owner.toBool();
    const JsonValue* permissions = boat.find(QStringLiteral("permissions"));
    // The meter history belongs to the projection and outlives a rebuild, so it has to be removed
    // on its own when the member is neither owner nor granted engine_fuel.read as a boolean true.
    const JsonValue* metersRead = permissions && permissions->isObject()
        ? permissions->find(QStringLiteral("engine_fuel.read"))
        : nullptr;
    if (!isOwner && !(metersRead && metersRead->isBool() && metersRead->toBool()))
        SharedProjectionStore::deleteMeterHistory(db);

    // Ids first, over every table, so a reference may name a record of a table listed later;
    // a new id lies past every row the projection holds now.
    SharedIdsRead read;
    // The highest id is read before the old rows are deleted. With rows up to 7 present, a record
    // seen for the first time gets 8 or more, so an id in use before the rebuild does not pass to
    // another record.
    for (const auto& [table, records] : fetched) {
        const qint64 highest = SharedProjectionStore::highestRowId(db, table);
        QHash<QString, qint64>& ids = read[table];
        for (const JsonValue& record : records) {
            const QString sharedId = record.value(QStringLiteral("id")).toString();
            ids.insert(sharedId, m_localIds.assign(table, sharedId, highest));
        }
    }

    SharedProjectionStore::deleteSharedRows(db);
    SharedProjectionStore::deleteBoats(db);
    const QString now = IsoTimestamp(Clock::instance().now()).toIsoString();

    const QStringList boatColumns = SharedProjectionStore::columns(db, QStringLiteral("boats"));
    Row boatRow;
    const JsonValue profile = boat.value(QStringLiteral("profile"));
    if (profile.isObject()) {
        for (const auto& [key, value] : profile.members()) {
            // The server's keys name columns: only those the table has, the rest ignored. A null
            // leaves the column's default, which a profile kept before every column travelled
            // may hold for a column that takes no null.
            if (boatColumns.contains(key) && !sharedBoatOwnColumns().contains(key) && !value.isNull())
                boatRow.set(key, value.toSqlValue());
        }
    }
    // The projection holds a single boat under local id 1. Its uuid derives from the workspace:
    // the id w7 gives shared_w7.
    boatRow.set(QStringLiteral("id"), SqlValue(qint64(1)));
    boatRow.set(QStringLiteral("uuid"), SqlValue(QStringLiteral("shared_") + m_workspaceId));
    boatRow.set(QStringLiteral("name"), boat.value(QStringLiteral("name")).toSqlValue());
    boatRow.set(QStringLiteral("created_at"), SqlValue(now));
    boatRow.set(QStringLiteral("updated_at"), SqlValue(now));
    SharedProjectionInserts inserts(db);
    inserts.insert(QStringLiteral("boats"), boatRow);

    QHash<QString, std::map<qint64, JsonValue>> sharedRecords;
    QHash<QString, QHash<qint64, QHash<QString, QString>>> unresolved;
    for (auto& [table, records] : fetched) {
        SharedProjectionRows rows(table, SharedProjectionStore::columns(db, table));
        const QHash<QString, qint64> ids = read.value(table);
        std::map<qint64, JsonValue>& kept = sharedRecords[table];
        for (JsonValue& record : records) {
            const qint64 localId = ids.value(record.find(QStringLiteral("id"))->toString());
            SharedProjectionRow row = rows.row(record, localId, read, now);
            inserts.insert(table, row.row);
            if (!row.unresolved.isEmpty())
                unresolved[table].insert(localId, std::move(row.unresolved));
            // New ids come in rising order, so the hint mostly holds.
            kept.insert_or_assign(kept.end(), localId, std::move(record));
        }
    }
    // Read back inside the transaction, so the baseline for the next change set is what the
    // database stored, column defaults included.
    SharedTablesRead rebuilt = readSharedTables(db);
    transaction.commit();
    m_committedRows = std::move(rebuilt);
    m_sharedRecords = std::move(sharedRecords);
    m_unresolved = std::move(unresolved);
}

// The crew function is asked first and the projection follows only on its answer, so a refused
// save leaves the local row as it was. m_stale is not consulted: it speaks of the shared records,
// while the profile carries a revision of its own.
QCoro::Task<int> SharedBoatDatabase::saveBoatNow(Row boat)
{
    if (m_closed)
        throw sharedBoatState(kSharedBoatClosed);
    requireOpen();
    if (m_previewMemberId)
        throw sharedBoatRefusal(kSharedBoatPreviewReadOnly);
    if (m_revoked)
        refuseLost();
    checkIdentity();
    if (!can(QStringLiteral("configuration"), QStringLiteral("update")))
        throw sharedBoatRefusal(kSharedBoatNoBoatEdit);

    const JsonValue profile = sharedBoatProfile(boat);
    const JsonValue name = JsonValue::fromSqlValue(boat.value(QStringLiteral("name")));
    const JsonValue revision = m_workspace.value(QStringLiteral("profileRevision"));

    JsonValue arguments = JsonValue::object();
    arguments.insert(QStringLiteral("boatId"), m_workspaceId);
    // The revision last seen goes along with the profile. Anything but an integer, such as a
    // missing one, is sent as 0.
    arguments.insert(QStringLiteral("revision"), revision.isInteger() ? revision : JsonValue(0));
    arguments.insert(QStringLiteral("name"), name);
    arguments.insert(QStringLiteral("profile"), profile);
    QCoro::Task<JsonValue> sending = callCrew(QStringLiteral("updateProfile"), arguments);
    const JsonValue answer = co_await std::move(sending);
    // The crew function has answered by now; if the account changed during the call, the local row
    // and m_workspace are left alone.
    checkIdentity();

    Row values = profile.toRow();
    values.set(QStringLiteral("name"), name.toSqlValue());
    const ProjectionWriteRule::Scope exempt = m_writeRule->exempt();
    Transaction transaction(*m_raw);
    SharedProjectionStore::updateBoat(*m_raw, values);
    transaction.commit();

    JsonValue record = m_workspace;
    record.insert(QStringLiteral("name"), name);
    record.insert(QStringLiteral("profile"), profile);
    // The next save has to send the revision this one produced, not the one it started from.
    record.insert(QStringLiteral("profileRevision"), answer.value(QStringLiteral("revision")));
    m_workspace = std::move(record);
    co_return 1;
}

// Runs write on the projection, works out which shared records it changed, checks the right for
// each and sends them as one commitRecords request. The local transaction stays open across that
// call and is committed only after a valid answer, so a refusal or failure rolls the rows back. An
// error before the request leaves m_stale as it was. One from the request up to the commit sets
// it, and further writes are refused until a refresh succeeds.
QCoro::Task<> SharedBoatDatabase::mutateNow(std::function<QCoro::Task<>(Database&)> write)
{
    if (m_previewMemberId)
        throw sharedBoatRefusal(kSharedBoatPreviewReadOnly);
    if (m_revoked)
        refuseLost();
    if (m_stale)
        throw sharedBoatRefusal(kSharedBoatStale);
    if (m_closed)
        throw sharedBoatState(kSharedBoatClosed);
    requireOpen();
    checkIdentity();

    // Reads wait from before the transaction begins until after it has ended either way.
    const ChangeSetGate::Hold hold = m_gate.hold();
    Database& db = *m_raw;
    Transaction transaction(db);
    if (!m_committedRows)
        m_committedRows = readSharedTables(db);
    // Used only up to the comparison below; during the crew call m_committedRows may be dropped,
    // which would leave this reference dangling.
    const SharedTablesRead& before = *m_committedRows;
    // Only the rows the write touched are read back and compared.
    std::optional<RowChangeWatch> watch(std::in_place, db);
    // The write is synchronous: its statements run inside the change set, and only they do.
    QCoro::Task<> writing = [&] {
        // The scope ends when the lambda returns, so the exemption does not last into the waits
        // that follow. A write that failed throws at the await below, before anything is sent.
        const ProjectionWriteRule::Scope changing = m_writeRule->changeSet();
        return write(db);
    }();
    co_await std::move(writing);
    // Only the shared tables are compared; the meter history is the projection's own.
    SharedRowsTouched touched = sharedRowsTouched(watch->takeRows());
    watch.reset();
    if (!m_touchedReader)
        m_touchedReader = std::make_unique<SharedTouchedReader>(db);
    SharedTablesRead after = m_touchedReader->read(before, touched);

    const SharedRecordsKnown known{m_sharedRecords, m_unresolved, m_localIds};
    std::vector<SharedChange> changes = sharedChangesOfTouched(touchedRowsOf(before, touched), after, known);
    // One missing right refuses the whole set, not just the change it concerns.
    for (const SharedChange& change : changes) {
        if (!can(change.module, change.action))
            throw sharedBoatRefusal(kSharedBoatNoAction);
    }
    // Exactly 1000 changes pass and 1001 are refused.
    if (changes.size() > kSharedBoatMaxChanges)
        throw RefusalError(kSharedBoatTooManyChanges, kSharedBoatTooManyChangesGreek);
    // The shared tables as the write leaves them, once it is kept.
    // A test's own rows may have dropped the kept ones meanwhile: then they are read afresh.
    const auto keepRows = [&] {
        if (m_committedRows)
            applyTouchedRows(*m_committedRows, after, touched);
    };
    // A write that touched only the meter history, or left the shared rows as they were, needs no
    // request.
    if (changes.empty()) {
        transaction.commit();
        keepRows();
        co_return;
    }

    // What is sent is not needed afterwards: only the data of each change is kept.
    JsonValue sent = JsonValue::array();
    for (SharedChange& change : changes)
        sent.append(std::move(change.wire));
    JsonValue arguments = JsonValue::object();
    arguments.insert(QStringLiteral("boatId"), m_workspaceId);
    arguments.insert(QStringLiteral("requestId"), newSharedRequestId());
    arguments.insert(QStringLiteral("changes"), std::move(sent));

    // From here on the crew function may hold the changes: whatever fails leaves the boat stale,
    // so nothing is sent again from rows it no longer matches.
    std::vector<JsonValue> records;
    try {
        QCoro::Task<JsonValue> committing = callCrew(QStringLiteral("commitRecords"), std::move(arguments));
        JsonValue answer = co_await std::move(committing);
        checkIdentity();
        records = sharedBoatCommitted(std::move(answer), changes.size());
        // Last in the try: should this commit fail, the crew function holds changes the projection
        // lacks, and the catch marks the boat stale.
        transaction.commit();
    } catch (...) {
        m_stale = true;
        throw;
    }
    keepRows();
    keepCommitted(std::move(changes), records);
}

// Brings m_sharedRecords, m_unresolved and m_localIds in line with what was just committed,
// without a refresh. It needs one record per change in the same order. A new row gains an entry, a
// changed one has its entry replaced and a deleted one loses it.
void SharedBoatDatabase::keepCommitted(std::vector<SharedChange> changes, const std::vector<JsonValue>& records)
{
    for (size_t i = 0; i < changes.size(); ++i) {
        SharedChange& change = changes[i];
        std::map<qint64, JsonValue>& table = m_sharedRecords[change.table];
        const auto unresolved = m_unresolved.find(change.table);
        if (change.action == QLatin1String("delete")) {
            table.erase(change.localId);
            if (unresolved != m_unresolved.end())
                unresolved->remove(change.localId);
            continue;
        }
        const auto previous = table.find(change.localId);
        // sharedBoatCommitted checked both members.
        const QString sharedId = records[i].find(QStringLiteral("id"))->toString();
        // A reference the write set names its record now; one still NULL keeps its shared id.
        if (unresolved != m_unresolved.end() && unresolved->contains(change.localId)) {
            // Say a column is held as unresolved with the shared id e9. If the change's data still
            // says e9 the entry stays; if it says e4 or null the entry goes.
            QHash<QString, QString>& columns = (*unresolved)[change.localId];
            for (auto column = columns.begin(); column != columns.end();)
                column = change.data.value(column.key()) == JsonValue(column.value()) ? std::next(column)
                                                                                      : columns.erase(column);
        }
        JsonValue::Members record;
        record.reserve(4);
        record.emplace_back(QStringLiteral("id"), sharedId);
        record.emplace_back(QStringLiteral("revision"), *records[i].find(QStringLiteral("revision")));
        // This moves the data out of the change, so the check of unresolved columns above, which
        // reads it, has to come first.
        record.emplace_back(QStringLiteral("data"), std::move(change.data));
        // The attachment is the crew function's own business: the one last read stays.
        record.emplace_back(QStringLiteral("attachment"),
                            previous == table.end() ? JsonValue()
                                                    : previous->second.value(QStringLiteral("attachment")));
        if (previous == table.end())
            table.emplace(change.localId, JsonValue::objectOfDistinct(std::move(record)));
        else
            previous->second = JsonValue::objectOfDistinct(std::move(record));
        // Ties the shared id from the answer to the local row, so a later refresh can give the
        // record the same local id again.
        m_localIds.enter(change.table, sharedId, change.localId);
    }
}

} // namespace pelorin
