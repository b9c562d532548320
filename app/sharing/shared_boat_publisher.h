#pragma once

#include "app/core/json_value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class Boat;
class CrewAccessService;
class SerialQueue;

// Copies what a personal boat shares from the account's own database into the boat's crew
// workspace: chosen record tables, the boat profile, the charter meter readings and the
// document attachments.
class SharedBoatPublisher {
public:
    explicit SharedBoatPublisher(CrewAccessService& crew);

    // The boat's records of every shared table as they are published (readSharedBoatSnapshot),
    // in one read of the account's own database.
    static QCoro::Task<JsonValue> snapshot(qint64 localBoatId);

    // Publishes into the workspace that createBoat gives for the boat's uuid, which must be
    // expectedWorkspaceId (else StateError "Workspace identity mismatch. No records
    // published." and nothing more is sent): the profile, each chosen table of the snapshot in
    // chunks of at most 100 (announced by its Greek label), the meter readings when
    // engine_hours is chosen and, when asked and document_records is chosen, the attachments.
    // Gives the workspace id. StateError "Boat identity is missing." before any call for a
    // boat without id or uuid; ArgumentError before any call for a table the snapshot lacks.
    // Nothing sent before a failure is undone.
    QCoro::Task<QString> publish(Boat boat, QStringList tables, JsonValue snapshot,
                                 std::function<void(const QString&)> progress, bool withAttachments,
                                 QString expectedWorkspaceId);

    // Sends the complete current set of the boat's check-in and check-out readings (an empty
    // set too) to the workspace: expectedBoatId, else the first workspace the user owns that
    // was made from this boat. Runs after every earlier meter sync of the process; a failed
    // one does not hold up the next. Completes without sending when nobody is signed in, the
    // account changed meanwhile, the boat or its uuid is missing, or no owned workspace is
    // linked to it. Crew and database errors reach the caller.
    QCoro::Task<> syncCharterMeters(qint64 localBoatId, std::optional<QString> expectedBoatId = std::nullopt);

    // Offers bytes to the save-file dialog (no title) under the suggested name made safe first,
    // since shared names come from other members. A cancelled dialog saves nothing and is no
    // failure; a failed write reaches the caller.
    static QCoro::Task<> saveBytes(QString fileName, QByteArray bytes);

    // The process-wide chain, fresh again (between tests).
    static void resetForTesting();

private:
    static SerialQueue& meterChain();
    // Takes the client itself, so that a caller's instance may go before the queued body runs.
    static QCoro::Task<> meterBody(CrewAccessService& crew, qint64 localBoatId, std::optional<QString> expectedBoatId,
                                   QString uid);

    CrewAccessService& m_crew;
};

} // namespace pelorin
