#pragma once

#include "app/core/json_value.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// What publishing a draft answered: created only when this call made the post.
struct CommunityPublishResult {
    bool created = false;
    QString id;

    bool operator==(const CommunityPublishResult&) const = default;
};

// An interested member's CV PDF.
struct CommunityInterestPdf {
    QByteArray bytes;
    QString name;
};

// The one client of the community cloud function marineCommunity. It shapes each operation's
// payload and checks the answer's shape; it keeps nothing between calls and never retries.
// Every operation fails as call() does, and with "The community service answered in an
// unexpected form." when a list, a text or the Base64 bytes it reads are missing or malformed.
//
// A draft is the composer's listing map of texts (id, category, specialty, title, body,
// updatedAt): its id travels as requestId, a missing text as empty text, and updatedAt never.
class MarineCommunityService {
public:
    static constexpr std::chrono::seconds kTimeout{60};

    static MarineCommunityService& instance();

    // Sends {"op": op, ...payload} with the signed-in user's ID token and answers the function's
    // map. Throws StateError "Sign in first." without an account or token, CommunityFunctionError
    // for the function's own failure (its code and message), FormatError when the answer is not
    // a map, and the transport's and time-out's own errors.
    QCoro::Task<JsonValue> call(QString op, JsonValue payload = JsonValue::object());

    // The signed-in user's community events in the server's order, without the user's own
    // "interest" events, also handed to the job-listing sound. Empty (and not handed on) when the
    // account changed (or signed out) during the call.
    QCoro::Task<std::vector<JsonValue>> notifications();

    QCoro::Task<> markNotificationRead(QString eventId);

    // The board's posts, in the server's order.
    QCoro::Task<std::vector<JsonValue>> list();
    QCoro::Task<CommunityPublishResult> publish(JsonValue draft);
    QCoro::Task<> update(QString postId, JsonValue draft);
    QCoro::Task<> remove(QString postId);
    QCoro::Task<> block(QString postId);
    QCoro::Task<> report(QString postId, QString reason);

    // The members interested in one of the user's posts; from a server that answers only
    // "users" (a list of uids), one map {"uid"} per uid.
    QCoro::Task<std::vector<JsonValue>> interestedMembers(QString postId);
    // Sends postId and then the contact map (name, phone or email, optionally cv and pdf) as
    // interestWithPdf when it has "pdf", else interestWithCv when it has "cv", else
    // interestWithContact. Throws InterestCvUnavailable when the server did not answer cvShared
    // (with a cv) or pdfShared (with a pdf) exactly true, or refused a cv or pdf operation as
    // unknown.
    QCoro::Task<> interestWithContact(QString postId, JsonValue contact);
    QCoro::Task<CommunityInterestPdf> downloadInterestPdf(QString postId, QString interestUid);

    // Moderation.
    QCoro::Task<std::vector<JsonValue>> listReports();
    QCoro::Task<> resolveReport(QString postId, bool hide);

private:
    MarineCommunityService() = default;
};

} // namespace pelorin
