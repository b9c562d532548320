/*
 * Turns each community operation into one request to the marineCommunity function and turns the
 * reply into plain values or an exception. The public methods shape a payload and hand it to
 * call(), which gets the ID token, sends the request, sorts errors from results and returns only
 * the result map. The helpers at the top then read that map strictly, so a wrong shape becomes an
 * exception and not an empty value. Operations that change what a board shows emit postsChanged,
 * but only after call() has returned without throwing. Since each method suspends while the
 * network answers, notifications() compares the account before and after the wait.
 */
#include "app/community/marine_community_service.h"

#include "app/account/current_user.h"
#include "app/account/operation_request.h"
#include "app/community/community_board_notices.h"
#include "app/community/community_function_error.h"
#include "app/community/community_interest_errors.h"
#include "app/community/job_notification_sound.h"
#include "app/core/errors.h"
#include "app/core/http_client.h"
#include "app/core/service_failure_text.h"

namespace pelorin {

namespace {

// Builds the error without throwing it, so the call sites can write throw themselves and the
// compiler sees that control ends there.
FormatError unexpectedCommunityAnswer()
{
    return FormatError(QStringLiteral("The community service answered in an unexpected form."),
                       QStringLiteral("Η υπηρεσία κοινότητας απάντησε σε μη αναμενόμενη μορφή."));
}

// "NOT_FOUND" -> "not-found", the form callers compare against.
QString communityStatusCode(const JsonValue& status)
{
    // A status that is missing or not text becomes "unknown", so the exception still carries a
    // code that callers can compare.
    return status.isString() ? status.toString().toLower().replace(QLatin1Char('_'), QLatin1Char('-'))
                             : QStringLiteral("unknown");
}

// A missing or non-list field throws, while an empty list is a normal answer and comes back as an
// empty vector.
std::vector<JsonValue> communityMaps(const JsonValue& answer, const QString& field)
{
    const JsonValue* list = answer.find(field);
    if (!list || !list->isArray())
        throw unexpectedCommunityAnswer();
    // The answer is const, so the items are copied here; callers own the result and may move
    // elements out of it, as notifications() does.
    std::vector<JsonValue> maps = list->items();
    // The whole list is checked before any of it is returned: with two maps and one number the
    // caller gets an exception, not the two good entries.
    for (const JsonValue& item : maps) {
        if (!item.isObject())
            throw unexpectedCommunityAnswer();
    }
    return maps;
}

// A draft's text; a missing or non-text value is empty text.
QString communityDraftText(const JsonValue& draft, const char* key)
{
    const JsonValue value = draft.value(QString::fromLatin1(key));
    return value.isString() ? value.toString() : QString();
}

// The listing fields publish and update send, in their order.
void appendCommunityDraft(JsonValue::Members& payload, const JsonValue& draft)
{
    for (const char* key : {"category", "specialty", "title", "body"})
        payload.emplace_back(QString::fromLatin1(key), communityDraftText(draft, key));
}

// Stricter than communityDraftText: text in an answer must be present, whereas a draft may leave
// it out.
QString communityAnswerText(const JsonValue& answer, const QString& field)
{
    const JsonValue* value = answer.find(field);
    if (!value || !value->isString())
        throw unexpectedCommunityAnswer();
    return value->toString();
}

// Only a JSON true counts. The text "true", the number 1 or a missing field gives false and does
// not throw.
bool communityExactlyTrue(const JsonValue& answer, const QString& field)
{
    const JsonValue value = answer.value(field);
    return value.isBool() && value.toBool();
}

// Standard Base64 only: its alphabet, no blanks, padded to a multiple of four.
QByteArray communityBase64(const QString& text)
{
    // A character outside Latin-1 becomes "?", which the decoder refuses.
    const QByteArray encoded = text.toLatin1();
    // The length is checked apart from the decoding, so that text with its padding left off is
    // refused: "QQ==" passes with 4 characters, "QQ" does not with 2. Empty text passes and gives
    // empty bytes.
    if (encoded.size() % 4 != 0)
        throw unexpectedCommunityAnswer();
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw unexpectedCommunityAnswer();
    return decoded.decoded;
}

JsonValue communityPostPayload(const QString& postId)
{
    return JsonValue(JsonValue::Members{{QStringLiteral("postId"), postId}});
}

} // namespace

MarineCommunityService& MarineCommunityService::instance()
{
    // Constructed on the first call and shared from then on, because a function-local static is
    // initialised once.
    static MarineCommunityService service;
    return service;
}

QCoro::Task<JsonValue> MarineCommunityService::call(QString op, JsonValue payload)
{
    // The token comes first, so a failure to get one leaves before any request has been built or
    // sent.
    const QString token = co_await signedInIdToken();
    HttpRequest request = operationRequest(QStringLiteral("marineCommunity"), op, payload, token, kTimeout);
    const HttpResponse response = co_await HttpClient::instance().send(std::move(request));

    JsonValue answer;
    try {
        // The body is parsed before the HTTP status is looked at, because a failed call can still
        // carry an error map whose code and message the caller needs.
        answer = JsonValue::parse(response.body);
    } catch (const FormatError&) {
        throw unexpectedCommunityAnswer();
    }
    if (!answer.isObject())
        throw unexpectedCommunityAnswer();
    // An error map wins over the HTTP status, even over 200. For example,
    // {"error":{"status":"NOT_FOUND"}} throws with the code "not-found" and the default English
    // message, while the Greek text is built from the HTTP status.
    if (const JsonValue* error = answer.find(QStringLiteral("error")); error && error->isObject()) {
        const JsonValue message = error->value(QStringLiteral("message"));
        throw CommunityFunctionError(
            communityStatusCode(error->value(QStringLiteral("status"))),
            message.isString() ? message.toString() : QStringLiteral("Community request failed."),
            QStringLiteral("Το αίτημα της κοινότητας απέτυχε: ") + greekServiceFailure(response.status));
    }
    const JsonValue* result = answer.find(QStringLiteral("result"));
    // Both conditions are needed: a 200 without a result map is refused, and so is a result map
    // that came with another status.
    if (response.status != 200 || !result || !result->isObject())
        throw unexpectedCommunityAnswer();
    // The result pointer refers into the local answer, so the value is copied out before the
    // coroutine ends and answer goes away.
    JsonValue copy = *result;
    co_return copy;
}

QCoro::Task<std::vector<JsonValue>> MarineCommunityService::notifications()
{
    // The uid is taken before the first suspension, because the user may sign out or switch
    // accounts while the request is under way.
    const QString uid = CurrentUser::instance().uid();
    const JsonValue answer = co_await call(QStringLiteral("notifications"));
    // Events fetched for one account are never shown to the next.
    if (CurrentUser::instance().uid() != uid)
        co_return std::vector<JsonValue>{};
    std::vector<JsonValue> kept;
    // The vector returned by communityMaps is a temporary that lives as long as the loop, so its
    // events can be moved out instead of copied.
    for (JsonValue& event : communityMaps(answer, QStringLiteral("events"))) {
        // All four parts must hold before an event is dropped. An "interest" event whose
        // interestUid is missing or not text is kept, since it cannot be tied to this user.
        const bool ownInterest = event.value(QStringLiteral("type")).isString()
            && event.value(QStringLiteral("type")).toString() == QLatin1String("interest")
            && event.value(QStringLiteral("interestUid")).isString()
            && event.value(QStringLiteral("interestUid")).toString() == uid;
        if (!ownInterest)
            kept.push_back(std::move(event));
    }
    // Every fetch, whoever asked for it, is what lets the job-listing sound hear new jobs.
    if (!uid.isEmpty())
        JobNotificationSound::instance().observe(uid, kept);
    co_return kept;
}

QCoro::Task<> MarineCommunityService::markNotificationRead(QString eventId)
{
    JsonValue payload = JsonValue::object();
    payload.insert(QStringLiteral("eventId"), eventId);
    co_await call(QStringLiteral("markNotificationRead"), std::move(payload));
}

QCoro::Task<std::vector<JsonValue>> MarineCommunityService::list()
{
    const JsonValue answer = co_await call(QStringLiteral("list"));
    co_return communityMaps(answer, QStringLiteral("posts"));
}

// The id in the answer is required, but created may be absent and then reads as false.
QCoro::Task<CommunityPublishResult> MarineCommunityService::publish(JsonValue draft)
{
    JsonValue::Members payload;
    appendCommunityDraft(payload, draft);
    payload.emplace_back(QStringLiteral("requestId"), communityDraftText(draft, "id"));
    const JsonValue answer = co_await call(QStringLiteral("publish"), JsonValue(payload));
    CommunityPublishResult published{communityExactlyTrue(answer, QStringLiteral("created")),
                                     communityAnswerText(answer, QStringLiteral("id"))};
    // Emitted after the answer has been read, so a malformed answer throws without announcing
    // anything. It is emitted even when created is false.
    emit CommunityBoardNotices::instance().postsChanged();
    co_return published;
}

// Unlike publish(), this sends no requestId: the post is named by postId alone, and the draft's
// own id is ignored. A field missing from the draft goes out as empty text, so pass a complete
// draft.
QCoro::Task<> MarineCommunityService::update(QString postId, JsonValue draft)
{
    JsonValue::Members payload{{QStringLiteral("postId"), postId}};
    appendCommunityDraft(payload, draft);
    co_await call(QStringLiteral("update"), JsonValue(payload));
    // Reached only when the call succeeded; a failure leaves through the co_await above.
    emit CommunityBoardNotices::instance().postsChanged();
}

QCoro::Task<> MarineCommunityService::remove(QString postId)
{
    co_await call(QStringLiteral("remove"), communityPostPayload(postId));
    emit CommunityBoardNotices::instance().postsChanged();
}

// Announced in the same way as a removal, so listeners to the board notices need no separate case
// for blocking.
QCoro::Task<> MarineCommunityService::block(QString postId)
{
    co_await call(QStringLiteral("block"), communityPostPayload(postId));
    emit CommunityBoardNotices::instance().postsChanged();
}

// Sends no postsChanged, since reporting alone is not treated as a change to the boards.
QCoro::Task<> MarineCommunityService::report(QString postId, QString reason)
{
    JsonValue::Members payload{{QStringLiteral("postId"), postId}, {QStringLiteral("reason"), reason}};
    co_await call(QStringLiteral("report"), JsonValue(payload));
}

QCoro::Task<std::vector<JsonValue>> MarineCommunityService::interestedMembers(QString postId)
{
    // A "members" list is preferred and checked strictly. Only when that field is missing or not a
    // list does the method fall back to "users", which turns ["a","b"] into
    // [{"uid":"a"},{"uid":"b"}], so callers read one shape in both cases.
    const JsonValue answer = co_await call(QStringLiteral("listInterests"), communityPostPayload(postId));
    if (const JsonValue* members = answer.find(QStringLiteral("members")); members && members->isArray())
        co_return communityMaps(answer, QStringLiteral("members"));
    // A server older than the contact details answers the members' uids alone.
    const JsonValue* users = answer.find(QStringLiteral("users"));
    if (!users || !users->isArray())
        throw unexpectedCommunityAnswer();
    std::vector<JsonValue> members;
    members.reserve(users->items().size());
    for (const JsonValue& uid : users->items()) {
        // One entry that is not text fails the whole list, in line with communityMaps.
        if (!uid.isString())
            throw unexpectedCommunityAnswer();
        members.emplace_back(JsonValue::Members{{QStringLiteral("uid"), uid}});
    }
    co_return members;
}

QCoro::Task<> MarineCommunityService::interestWithContact(QString postId, JsonValue contact)
{
    // The presence of the key decides, not its value. A contact that is not a map counts as having
    // neither, and then only postId is sent.
    const bool withCv = contact.isObject() && contact.contains(QStringLiteral("cv"));
    const bool withPdf = contact.isObject() && contact.contains(QStringLiteral("pdf"));
    // A contact with both keys goes out as interestWithPdf, and the check at the end then demands
    // both confirmations.
    const QString op = withPdf ? QStringLiteral("interestWithPdf")
        : withCv               ? QStringLiteral("interestWithCv")
                               : QStringLiteral("interestWithContact");
    JsonValue::Members payload{{QStringLiteral("postId"), postId}};
    if (contact.isObject()) {
        // A postId inside the contact is skipped, so the payload holds the argument's postId once
        // and the contact cannot name another post.
        for (const auto& [key, value] : contact.members()) {
            if (key != QLatin1String("postId"))
                payload.emplace_back(key, value);
        }
    }
    // Declared outside the try block because the confirmations are read from it afterwards.
    JsonValue answer;
    try {
        answer = co_await call(op, JsonValue(payload));
    } catch (const CommunityFunctionError& failure) {
        // A server that predates the CV and PDF operations does not know them.
        if ((withCv || withPdf) && failure.code() == QLatin1String("invalid-argument")
            && failure.message() == QLatin1String("Unknown operation."))
            throw InterestCvUnavailable();
        throw;
    }
    // Checked even though the call succeeded, because the server may accept the interest without
    // keeping the attachment. A contact with neither cv nor pdf passes whatever the answer holds.
    if ((withCv && !communityExactlyTrue(answer, QStringLiteral("cvShared")))
        || (withPdf && !communityExactlyTrue(answer, QStringLiteral("pdfShared"))))
        throw InterestCvUnavailable();
}

QCoro::Task<CommunityInterestPdf> MarineCommunityService::downloadInterestPdf(QString postId, QString interestUid)
{
    JsonValue::Members payload{{QStringLiteral("postId"), postId}, {QStringLiteral("interestUid"), interestUid}};
    const JsonValue answer = co_await call(QStringLiteral("downloadInterestPdf"), JsonValue(payload));
    // Read before the bytes, so an answer without a name throws before anything is decoded.
    const QString name = communityAnswerText(answer, QStringLiteral("name"));
    co_return CommunityInterestPdf{communityBase64(communityAnswerText(answer, QStringLiteral("bytes"))), name};
}

QCoro::Task<std::vector<JsonValue>> MarineCommunityService::listReports()
{
    const JsonValue answer = co_await call(QStringLiteral("listReports"));
    co_return communityMaps(answer, QStringLiteral("reports"));
}

// The flag chooses the action text: true sends "hide", false sends "dismiss".
QCoro::Task<> MarineCommunityService::resolveReport(QString postId, bool hide)
{
    JsonValue::Members payload{{QStringLiteral("postId"), postId},
                               {QStringLiteral("action"), hide ? QStringLiteral("hide") : QStringLiteral("dismiss")}};
    co_await call(QStringLiteral("resolveReport"), JsonValue(payload));
    // A hidden post leaves the boards.
    if (hide)
        emit CommunityBoardNotices::instance().postsChanged();
}

} // namespace pelorin
