#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <exception>
#include <optional>

namespace pelorin {

struct PositionFix;

// The request for help last confirmed in the request dialog and not yet dispatched.
struct SosPendingRequest {
    QString networkBoatId;
    QString details;
    QString phone;
    QString requestId;
    QString uid;
};

// The pending request stays (its request id with it) only when the same user sends the same
// details and phone for the same vessel; otherwise a new request takes its place.
bool sosRequestIsTheSame(const SosPendingRequest& pending, const QString& uid, const QString& networkBoatId,
                         const QString& details, const QString& phone);

// What the hub shows for a failed Marivo action, by its kind: the assistance function's known
// refusals in the user's words, any other refusal with the step it happened in and its code, a
// state error's own message, anything else as a failure of the action.
QString sosFailureText(const std::exception& error, const QString& step, const QString& language);
// Why a location read found no fix: the failure's own message, in Greek where it has one.
QString sosLocationErrorText(const std::exception& error, const QString& language);
// Whether the failure says the request is no draft any more (the pending request is then gone).
bool sosFailureEndsTheRequest(const std::exception& error);

// The receipt after a dispatch, the vessel in the singular after 1; the remark when a phone was
// sent but not kept with the request.
QString sosReceiptText(const JsonValue& recipients, bool phoneSent, const JsonValue& contactPhoneSaved,
                       const QString& language);

// The vessel's network id among the crew function's listBoats rows: the one row linked to the
// local boat's uuid, when it has a text id. None for no row, several rows or an unusable id.
std::optional<QString> sosNetworkBoatId(const JsonValue& listBoatsResult, const QString& boatUuid);

// Latitude and longitude with six decimals, joined by ", ".
QString sosCoordinates(const PositionFix& fix);
// The GPS dialog's text: the coordinates and the accuracy, else the reason there is no fix.
QString sosGpsText(const std::optional<PositionFix>& fix, const std::optional<QString>& locationError,
                   const QString& language);

// The request dialog's two checks, made when Send is pressed; none when the field is fine.
std::optional<QString> sosDetailsProblem(const QString& details, const QString& language);
std::optional<QString> sosPhoneProblem(const QString& phone, const QString& language);

} // namespace pelorin
