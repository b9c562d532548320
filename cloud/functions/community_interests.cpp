/*
 * Records members' interest in a post and hands it back to the post's author, together with the CV
 * or PDF they shared. Each call checks its arguments first and touches the database only
 * afterwards. Declaring keeps one row per post and member, and looks up the earlier row, writes
 * the new one and notifies the author inside one transaction. The two reading calls share that
 * table and both pass the author check before they query it. The listing carries only a PDF's
 * name; its bytes are fetched separately, for one member at a time.
 */
#include "cloud/functions/community_interests.h"

#include "cloud/callable_error.h"
#include "cloud/functions/community_post_rules.h"
#include "cloud/functions/community_store.h"
#include "cloud/server_support.h"

namespace pelorin::cloud {

namespace {

// NULL becomes JSON null rather than an empty text. declare stores an empty phone or e-mail as
// NULL, so the author sees null for whatever the member left out.
Json communityInterestText(const SqlValue& value)
{
    return value.isNull() ? Json(nullptr) : Json(value.toText().toStdString());
}

// The post, for its author only; an unknown post is NOT_FOUND whoever asks.
void requireCommunityPostAuthor(Database& db, const VerifiedCaller& caller, const QString& postId)
{
    // The post's status is not looked at here, while declare asks for a published post.
    const std::optional<CommunityPostRecord> post = findCommunityPost(db, postId);
    if (!post)
        throw CallableError(CallableStatus::NotFound, "Post not found.");
    if (post->authorUid != caller.uid)
        throw CallableError(CallableStatus::PermissionDenied, "Only the post's author sees who is interested.");
}

} // namespace

CommunityInterests::CommunityInterests(CloudStore& store) : m_store(store)
{
}

Json CommunityInterests::declare(const VerifiedCaller& caller, const Json& data, Extract extract)
{
    const QString postId = communityIdArgument(data, "postId");
    const CommunityContact contact = communityContactFrom(data, caller);
    // Extract::None ignores a cv that was sent, Extract::Cv demands one, and Extract::Pdf takes
    // one when present. In the last two cases a malformed cv is refused.
    const std::optional<Json> cv = extract == Extract::None ? std::nullopt
                                                            : communityCvFrom(data, extract == Extract::Cv);
    const std::optional<CommunityPdf> pdf = extract == Extract::Pdf ? std::optional(communityPdfFrom(data))
                                                                    : std::nullopt;
    m_store.inTransaction([&](Database& db) {
        const CommunityPostRecord post = requirePublishedCommunityPost(db, postId);
        if (post.authorUid == caller.uid)
            throw CallableError(CallableStatus::FailedPrecondition, "You cannot express interest in your own post.");
        const qint64 now = server::nowMs();
        // Must be read before the upsert below: afterwards the row exists in either case, and no
        // interest would count as the first.
        const bool first = db.scalar(QStringLiteral(
                                         "SELECT 1 FROM community_interests WHERE post_id = ? AND member_uid = ?"),
                                     {postId, caller.uid})
                               .isNull();
        const auto orNull = [](const QString& text) { return text.isEmpty() ? SqlValue() : SqlValue(text); };
        // created_ms is set on insert only; a conflict overwrites the other values, NULLs
        // included. A member who sent a CV and a PDF and then declares again with Extract::None
        // keeps neither.
        db.execute(
            QStringLiteral(
                "INSERT INTO community_interests (post_id, member_uid, name, phone, email, cv, pdf_name, pdf_bytes,"
                " created_ms, updated_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?9)"
                " ON CONFLICT (post_id, member_uid) DO UPDATE SET name = ?3, phone = ?4, email = ?5, cv = ?6,"
                " pdf_name = ?7, pdf_bytes = ?8, updated_ms = ?9"),
            {postId, caller.uid, contact.name, orNull(contact.phone), orNull(contact.email),
             cv ? SqlValue(QString::fromStdString(cv->dump())) : SqlValue(), pdf ? SqlValue(pdf->name) : SqlValue(),
             pdf ? SqlValue(pdf->bytes) : SqlValue(), now});
        if (first)
            addCommunityEvent(db, post.authorUid, "interest", postId, post.title, caller.uid, now);
    });
    Json answer = Json::object();
    if (cv)
        answer["cvShared"] = true;
    if (pdf)
        answer["pdfShared"] = true;
    return answer;
}

Json CommunityInterests::list(const VerifiedCaller& caller, const Json& data)
{
    const QString postId = communityIdArgument(data, "postId");
    return m_store.withDatabase([&](Database& db) {
        requireCommunityPostAuthor(db, caller, postId);
        // pdf_bytes is not selected, so a long list does not load the files. A repeated declare
        // renews updated_ms and moves the member to the top; member_uid gives equal times a fixed
        // order.
        const Rows rows = db.query(
            QStringLiteral("SELECT member_uid, name, phone, email, cv, pdf_name FROM community_interests"
                           " WHERE post_id = ? ORDER BY updated_ms DESC, member_uid"),
            {postId});
        Json members = Json::array();
        for (const Row& row : rows) {
            Json member = Json::object();
            member["uid"] = row["member_uid"].toText().toStdString();
            member["contact"] = Json{{"name", row["name"].toText().toStdString()},
                                     {"phone", communityInterestText(row["phone"])},
                                     {"email", communityInterestText(row["email"])}};
            // The column holds the text declare dumped from a checked CV, so it is parsed back
            // into an object instead of being sent as a quoted string.
            member["cv"] = row["cv"].isNull() ? Json(nullptr) : Json::parse(row["cv"].toText().toStdString());
            member["pdfName"] = communityInterestText(row["pdf_name"]);
            members.push_back(std::move(member));
        }
        return Json{{"members", std::move(members)}};
    });
}

Json CommunityInterests::downloadPdf(const VerifiedCaller& caller, const Json& data)
{
    const QString postId = communityIdArgument(data, "postId");
    const QString memberUid = communityIdArgument(data, "interestUid");
    return m_store.withDatabase([&](Database& db) {
        requireCommunityPostAuthor(db, caller, postId);
        // The NULL test makes a member without any interest and one who shared no PDF look the
        // same: no row, hence NOT_FOUND.
        const Rows rows = db.query(QStringLiteral("SELECT pdf_name, pdf_bytes FROM community_interests"
                                                  " WHERE post_id = ? AND member_uid = ? AND pdf_bytes IS NOT NULL"),
                                   {postId, memberUid});
        if (rows.empty())
            throw CallableError(CallableStatus::NotFound, "No PDF was shared.");
        return Json{{"name", rows.front()["pdf_name"].toText().toStdString()},
                    {"bytes", rows.front()["pdf_bytes"].toBlob().toBase64().toStdString()}};
    });
}

} // namespace pelorin::cloud
