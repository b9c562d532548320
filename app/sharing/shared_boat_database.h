#pragma once

#include "app/core/json_value.h"
#include "app/core/row.h"
#include "app/core/serial_queue.h"
#include "app/crew/crew_boat_load.h"
#include "app/sharing/shared_change_set.h"
#include "app/sharing/shared_local_ids.h"
#include "app/store/change_set_gate.h"
#include "app/store/projection_write_rule.h"

#include <QHash>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

class AccountDatabase;
class Database;

// One shared boat opened by the signed-in member: an in-memory projection of the workspace's
// shared records under a gateway of its own, so the ordinary record operations work on it.
// refresh, mutate and saveBoat run one at a time in call order; each failure reaches its own
// caller only. Close it (and wait) before it is destroyed.
class SharedBoatDatabase {
public:
    // How the boat reaches the crew function: an operation and its arguments in, the result out.
    using CrewCall = std::function<QCoro::Task<JsonValue>(QString op, JsonValue arguments)>;

    // previewMemberId: the owner reads the boat as that member sees it, and nothing is written.
    explicit SharedBoatDatabase(QString workspaceId, std::optional<QString> previewMemberId = std::nullopt);
    ~SharedBoatDatabase();
    SharedBoatDatabase(const SharedBoatDatabase&) = delete;
    SharedBoatDatabase& operator=(const SharedBoatDatabase&) = delete;

    // Takes the signed-in account as the boat's, makes the projection and its gateway, then
    // refreshes; a failed refresh fails the open and leaves the boat open without rights.
    QCoro::Task<> open();
    // Reads the workspace and every table the member may read, and rebuilds the projection in
    // one transaction. On failure the shared tables are emptied and every right is dropped.
    QCoro::Task<> refresh();
    // One change set: runs write in one transaction of the projection, compares the shared
    // tables before and after it, sends the differences as one commitRecords and keeps the
    // transaction only when the crew function took them all. Reads of the gateway wait until it
    // has ended. Refused while previewing, while stale (a commit failed after it was sent;
    // until the next refresh), once closed, for another account and, before anything is sent,
    // for more than 1000 changes. Once the crew function has shown the workspace no longer this
    // member's, mutate and saveBoat are refused before anything is sent, until a refresh reads it
    // again: with "This boat no longer exists; nothing was saved." when the workspace was
    // deleted, else with "Your access was revoked.".
    QCoro::Task<> mutate(std::function<QCoro::Task<>(Database&)> write);
    // Sends the boat's profile (its whole row form but for id, uuid, created_at, updated_at and
    // calendar_event_id; the name beside it) and updates the projection's boat row; gives 1.
    QCoro::Task<int> saveBoat(Row boat);
    // Ends the boat once the running and queued operations have ended; later ones fail with
    // "Shared boat closed.".
    QCoro::Task<> close();

    // Whether open made the projection (its refresh may still have failed).
    bool isOpen() const { return m_raw != nullptr; }
    // The gateway over the projection. StateError before open.
    AccountDatabase& records() const;
    // Rows a test arranges as a write would have left them; the table rule lets them in.
    ProjectionWriteRule::Scope exemptForTesting();
    // Calls the crew function through call instead of CrewAccessService, e.g. to watch or alter
    // what travels.
    void setCrewCallForTesting(CrewCall call) { m_crewCall = std::move(call); }
    // Called once a refusal of the crew function showed the member's rights changed; the
    // workspace record holds the new ones by then.
    void setRightsChanged(std::function<void()> changed) { m_rightsChanged = std::move(changed); }
    // Set by a commit that failed after it was sent; a successful refresh clears it.
    bool stale() const { return m_stale; }
    // Set once a refusal was explained by the workspace missing from the member's boats (the
    // member removed, or the workspace deleted): trying again cannot help. A successful refresh
    // clears it.
    bool revoked() const { return m_revoked; }
    // Set with revoked once the workspace is known deleted, not only the member removed.
    bool deleted() const { return m_deleted; }
    // Asks the crew function whether the member still holds the workspace, and when not, why;
    // a lost workspace is taken as a refusal would take it (revoked, deleted). Held for a preview,
    // once closed, when the answer cannot be read, or when another account signed in meanwhile.
    // Runs beside the queued operations: it only reads.
    QCoro::Task<CrewMembership> checkMembership();
    // Whether a shared record of the table holds value under field of its data.
    bool exists(const QString& table, const QString& field, const JsonValue& value) const;
    // True for the owner, else whether the permission map grants module.action exactly true.
    // A malformed map answers no and writes a diagnostic line.
    bool can(const QString& module, const QString& action) const;
    // The shared id of a row created in the projection, from its request id.
    static QString identity(const QString& requestId);
    // StateError when another account is signed in than the one that opened the boat.
    void checkIdentity() const;

    // The workspace record of the last refresh: {owner: false, permissions: {}} after a failed one.
    const JsonValue& workspace() const { return m_workspace; }
    // The charter meter readings of the last refresh, once the account is checked.
    Rows charterMeters() const;
    // The local row id of a shared record, 0 when it has none.
    qint64 localId(const QString& table, const QString& sharedId) const { return m_localIds.find(table, sharedId); }
    // The shared id a reference column of a row names but the projection could not resolve.
    std::optional<QString> unresolvedReference(const QString& table, qint64 localId, const QString& column) const;

private:
    using FetchedTables = std::vector<std::pair<QString, std::vector<JsonValue>>>;

    QCoro::Task<> refreshNow();
    QCoro::Task<int> saveBoatNow(Row boat);
    QCoro::Task<> mutateNow(std::function<QCoro::Task<>(Database&)> write);
    QCoro::Task<JsonValue> sendCrew(QString op, JsonValue arguments);
    // Runs a write or a save; when the crew function refused it, the member's rights are read
    // again, since they may be why (the refusal stands either way).
    template <typename T> QCoro::Task<T> withRightsRechecked(QCoro::Task<T> sending);
    // The workspace's owner flag and permissions as the crew function holds them now; when they
    // differ from the record's, the record takes them and the rights-changed callback runs.
    // Quietly nothing when they cannot be read.
    QCoro::Task<> recheckRights();
    // sendCrew; a refusal of a workspace that listBoats no longer gives the member fails as
    // refuseLost does instead.
    QCoro::Task<JsonValue> callCrew(QString op, JsonValue arguments);
    // Takes a membership that is no longer held as lost (revoked, and deleted when so); false
    // for one still held.
    bool takeMembership(CrewMembership membership);
    // The refusal of a lost workspace: the boat deleted, else the access revoked.
    [[noreturn]] void refuseLost() const;
    // The shared records and local ids after a change set the crew function took and the
    // projection kept: records holds the answer's {id, revision} per change.
    void keepCommitted(std::vector<SharedChange> changes, const std::vector<JsonValue>& records);
    JsonValue readArguments() const;
    // Takes the fetched records over as the shared records it keeps.
    void rebuild(const JsonValue& boat, FetchedTables fetched);
    void dropEverything();
    void requireOpen() const;

    QString m_workspaceId;
    std::optional<QString> m_previewMemberId;
    std::unique_ptr<Database> m_raw;
    ProjectionWriteRule* m_writeRule = nullptr;
    std::unique_ptr<AccountDatabase> m_records;
    JsonValue m_workspace = JsonValue::object();
    std::vector<JsonValue> m_charterMeters;
    // Per table, local row id -> the record as the crew function gave it.
    QHash<QString, std::map<qint64, JsonValue>> m_sharedRecords;
    SharedLocalIds m_localIds;
    // Per table, local row id -> reference column -> shared id the projection left NULL.
    QHash<QString, QHash<qint64, QHash<QString, QString>>> m_unresolved;
    bool m_closed = false;
    bool m_stale = false;
    // The crew function refused the member as a stranger and listBoats no longer gives the
    // workspace; a successful refresh clears it, and until then no write is sent.
    bool m_revoked = false;
    // With m_revoked: listBoats named the workspace deleted.
    bool m_deleted = false;
    // The last crew call refused what it was sent, while the member still holds the boat.
    bool m_crewRefused = false;
    // The shared tables as the last rebuild or kept change set left them: the next change set's
    // before state, so a write reads the tables once. None until read again.
    std::optional<SharedTablesRead> m_committedRows;
    // The reads of a write's touched rows, prepared at the first write.
    std::unique_ptr<SharedTouchedReader> m_touchedReader;
    ChangeSetGate m_gate;
    CrewCall m_crewCall;
    std::function<void()> m_rightsChanged;
    QString m_openingUid;
    SerialQueue m_queue;
};

} // namespace pelorin
