#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class CrewAccessService;
class SerialQueue;

// Copies what a personal boat shares from the account's own database into the boat's crew
// workspace. For now: the boat's charter check-in and check-out meter readings.
class SharedBoatPublisher {
public:
    explicit SharedBoatPublisher(CrewAccessService& crew);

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
