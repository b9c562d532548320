#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelorin {

class MarineCommunityScreen;

// The board's "Interested" and "Interested members" buttons. On the user's own post: its
// interested members. On another's: the contact confirmation (with the CV extract and the CV
// PDF offered for crew job offers), the interest sent, and the result. One flow per post at a
// time; a flow whose board went or whose account changed ends without sending or saying anything.
QCoro::Task<> postAction(MarineCommunityScreen& board, JsonValue post);

// Loads the post's interested members and shows them over the board; "Unable to load
// interested members." when the load fails.
QCoro::Task<> showInterested(MarineCommunityScreen& board, QString postId);

// The contact map the user confirmed for an interest, with the PDF read from the drive when it
// was asked for; none when nobody is signed in, the user cancelled, or the board or the account
// went meanwhile. Throws InterestPdfDriveUnavailable when the PDF cannot be read from the CV's
// drive account.
QCoro::Task<std::optional<JsonValue>> confirmInterestContact(MarineCommunityScreen& board, bool offerCv);

// The result dialog: success, or the failure's text ("Please try again in a moment." for none).
QCoro::Task<> showInterestResult(QWidget* over, const QString& language, bool success, std::optional<QString> failure);

} // namespace pelorin
