#pragma once

#include "app/account/callable_function.h"
#include "app/core/json_value.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

struct PositionFix;

// The one client of the assistance network's cloud function marivoChat: an operation name and
// its arguments in, the function's result map out. No cache, no retry, no state between calls.
class MarivoChatService {
public:
    static constexpr std::chrono::seconds kTimeout{35};

    static MarivoChatService& instance();

    // Sends {"op": op, ...arguments} with the signed-in user's ID token. A refusal of the
    // function, and a time-out ("deadline-exceeded"), raise CloudFunctionError; no sign-in raises
    // StateError "Sign in first."; a transport failure arrives as its own error.
    QCoro::Task<JsonValue> call(QString op, JsonValue arguments = JsonValue::object());

    // Microseconds since the epoch, "_", a process-wide sequence number.
    QString createRequestId();

    QCoro::Task<JsonValue> getMyProfile();
    QCoro::Task<JsonValue> saveMyProfile(QString displayName);
    QCoro::Task<JsonValue> saveMyContact(QString phone, bool showPhoneOnPosts);
    QCoro::Task<JsonValue> getMySosAlertPreference(QString boatId);
    QCoro::Task<JsonValue> setMySosAlertPreference(QString boatId, bool enabled);
    QCoro::Task<JsonValue> clearMySosPosition(QString boatId);
    QCoro::Task<JsonValue> updateMySosPosition(QString boatId, bool automatic, PositionFix fix);
    // Its arguments: the fix's time in whole milliseconds (rounded down); "automatic" only when true.
    static JsonValue positionArguments(const QString& boatId, bool automatic, const PositionFix& fix);
    // The draft never carries a position: the function takes the one the vessel shared.
    QCoro::Task<JsonValue> createSosDraft(QString boatId, std::optional<QString> contactPhone, QString details,
                                          QString requestId);
    QCoro::Task<JsonValue> dispatchMySos(QString boatId, QString incidentId);
    QCoro::Task<JsonValue> listMySosInbox(QString boatId);

private:
    MarivoChatService() = default;
    std::atomic<qint64> m_requestSequence{0};
};

} // namespace pelorin
