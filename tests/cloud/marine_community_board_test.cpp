/*
 * Calls a running server as several signed-in members and checks what the community board answers
 * them. One test crosses a table of operations with six callers. Another follows a post through
 * publishing, interest, report, hiding and block, then restarts the server and asks again. The
 * last resolves the reports on one post from eight threads and reads the result from the database.
 * What one call leaves on the server is there for the next, so the order of calls within a test
 * matters.
 */
#include "tests/cloud/marine_community_fixture.h"
#include "tests/support/debug_capture.h"

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <thread>

namespace pelorin::test {

using cloud::Json;

namespace {

// What one operation gives each caller: no token, the author, another member, the moderator,
// the administrator without the moderator claim, the suspended member.
struct AccessRow {
    const char* op;
    // Called afresh for each caller of the row. The ids exist only once the row's post has been
    // set up, so they come in as arguments, and a payload ignores those it has no use for.
    std::function<Json(const std::string& postId, const std::string& eventId, const std::string& memberUid)> payload;
    // Indexed by position in callers, not by the order in which the calls are made.
    std::array<const char*, 6> expected;
};

} // namespace

TEST_F(MarineCommunityTest, EachOperationAnswersOnlyTheCallersItShould)
{
    // The returned function captures op by value because it runs long after this call, and its
    // parameter, has ended.
    const auto withPost = [](const char* op) {
        return [op](const std::string& postId, const std::string&, const std::string&) {
            return Json{{"op", op}, {"postId", postId}};
        };
    };
    const auto none = [](const char* op) {
        return [op](const std::string&, const std::string&, const std::string&) { return Json{{"op", op}}; };
    };
    const auto edit = [](const std::string& postId, const std::string&, const std::string&) {
        return Json{{"op", "update"},  {"postId", postId},  {"category", "crew"},
                    {"specialty", ""}, {"title", "Edited"}, {"body", ""}};
    };
    // The extra keys are merged into the common contact fields at the top level, so a cv or pdf is
    // added beside name and phone, and an empty object leaves them as they are.
    const auto interest = [](const char* op, Json extra) {
        return [op, extra](const std::string& postId, const std::string&, const std::string&) {
            Json data{{"op", op}, {"postId", postId}, {"name", "Someone"}, {"phone", "+306900000009"}};
            data.update(extra);
            return data;
        };
    };
    const Json cv{{"cv", {{"role", "Deckhand"}}}};
    const Json pdf{{"pdf", {{"name", "cv.pdf"}, {"bytes", pdfBytes().toBase64().toStdString()}}}};
    constexpr const char* ok = "OK";
    constexpr const char* unauthenticated = "UNAUTHENTICATED";
    constexpr const char* denied = "PERMISSION_DENIED";
    constexpr const char* missing = "NOT_FOUND";
    // The answer when authors block, report or show interest in their own post.
    constexpr const char* own = "FAILED_PRECONDITION";

    // State carries over from row to row. The members who block the author in the block row still
    // get OK for reports and interests on the author's later posts, so a block must not stop those
    // operations.
    const AccessRow rows[] = {
        {"list", none("list"), {unauthenticated, ok, ok, ok, ok, denied}},
        // The row's own draft: the author's repeat is no new post, so the minute does not apply.
        {"publish", [](const std::string&, const std::string&, const std::string&) { return draft("post-publish"); },
            {unauthenticated, ok, ok, ok, ok, denied}},
        {"update", edit, {unauthenticated, ok, denied, denied, denied, denied}},
        {"remove", withPost("remove"), {unauthenticated, ok, denied, denied, denied, denied}},
        {"block", withPost("block"), {unauthenticated, own, ok, ok, ok, denied}},
        {"report", [](const std::string& postId, const std::string&, const std::string&) {
             // The administrator has already reported this post during the row's setup, so the OK
             // expected here also covers a repeated report.
             return Json{{"op", "report"}, {"postId", postId}, {"reason", "spam"}};
         },
            {unauthenticated, own, ok, ok, ok, denied}},
        {"notifications", none("notifications"), {unauthenticated, ok, ok, ok, ok, denied}},
        {"markNotificationRead", [](const std::string&, const std::string& eventId, const std::string&) {
             // The event belongs to the author. The others are told it does not exist, rather than
             // that they may not touch it.
             return Json{{"op", "markNotificationRead"}, {"eventId", eventId}};
         },
            {unauthenticated, ok, missing, missing, missing, denied}},
        {"listInterests", withPost("listInterests"), {unauthenticated, ok, denied, denied, denied, denied}},
        {"interestWithContact", interest("interestWithContact", Json::object()), {unauthenticated, own, ok, ok, ok, denied}},
        {"interestWithCv", interest("interestWithCv", cv), {unauthenticated, own, ok, ok, ok, denied}},
        {"interestWithPdf", interest("interestWithPdf", pdf), {unauthenticated, own, ok, ok, ok, denied}},
        {"downloadInterestPdf", [](const std::string& postId, const std::string&, const std::string& memberUid) {
             // The PDF asked for is the one the other member sent, and even that member is
             // refused: only the post's author may download it.
             return Json{{"op", "downloadInterestPdf"}, {"postId", postId}, {"interestUid", memberUid}};
         },
            {unauthenticated, ok, denied, denied, denied, denied}},
        {"listReports", none("listReports"), {unauthenticated, denied, denied, ok, denied, denied}},
        {"resolveReport", [](const std::string& postId, const std::string&, const std::string&) {
             // Only the moderator claim opens this and listReports; being administrator without it
             // is not enough.
             return Json{{"op", "resolveReport"}, {"postId", postId}, {"action", "dismiss"}};
         },
            {unauthenticated, denied, denied, ok, denied, denied}},
    };
    const IdentitySession stranger;
    // The positions here must match the columns of expected: index 3 is the moderator in both, for
    // example.
    const std::pair<const char*, const IdentitySession*> callers[] = {
        {"no token", &stranger},   {"author", &author},         {"other member", &member},
        {"moderator", &moderator}, {"administrator", &admiral}, {"suspended", &suspended}};
    // The author goes last: its remove would otherwise answer the others for a post that is gone.
    constexpr size_t order[] = {0, 2, 3, 4, 5, 1};

    // A set, so an operation listed twice counts once and cannot hide one that was dropped from
    // the table.
    std::set<std::string> covered;
    for (const AccessRow& row : rows) {
        covered.insert(row.op);
        // Each operation meets a post of its own, with an interest and its PDF, and a report.
        const std::string postId = publish(std::string("post-") + row.op);
        // This interest must come before the notifications are read: it gives the author an event
        // whose id can be used, and gives downloadInterestPdf a file to return.
        result(member, pdfInterest(postId, pdfBytes()));
        result(admiral, {{"op", "report"}, {"postId", postId}, {"reason", "spam"}});
        const std::string eventId = result(author, {{"op", "notifications"}}).at("events").at(0).at("id");
        for (const size_t index : order) {
            const auto& [who, session] = callers[index];
            SCOPED_TRACE(std::string(row.op) + " by " + who);
            EXPECT_EQ(outcome(call(*session, row.payload(postId, eventId, member.uid))), row.expected[index]);
        }
    }
    // One for each row above; a new operation needs both a row and a higher number here.
    EXPECT_EQ(covered.size(), 15u);
}

TEST_F(MarineCommunityTest, ThreeMembersMeetOnTheBoardAndEverythingOutlivesARestart)
{
    // Declared first so that it is already capturing when the calls below are made; its lines are
    // searched at the end.
    const DebugCapture debug;
    const auto board = [&](const IdentitySession& who) { return result(who, {{"op", "list"}}).at("posts"); };
    const auto events = [&](const IdentitySession& who) { return result(who, {{"op", "notifications"}}).at("events"); };
    // The board has served the member and the moderator before the author posts.
    board(member);
    board(moderator);
    // The post's author details are set apart from the post: the name in the chat profile, the
    // phone in the chat contact and the photo on the account. All three are looked for in the post
    // the member sees.
    ASSERT_EQ(callFunction("marivoChat", {{"op", "saveMyProfile"}, {"displayName", "Captain Alexis"}}, author).status,
              200);
    ASSERT_EQ(callFunction("marivoChat",
                           {{"op", "saveMyContact"}, {"phone", "+306912345678"}, {"showPhoneOnPosts", false}}, author)
                  .status,
              200);
    const StandinReply photo = postJson(
        server->port(), identityPath("update"),
        {{"idToken", author.idToken}, {"photoUrl", "https://photos.example.com/alexis.jpg"}});
    ASSERT_EQ(photo.status, 200) << photo.text;

    // Publishing: once, the same draft again, a new one too soon.
    const Json first = result(author, draft("draft-1"));
    ASSERT_EQ(first.at("created"), true);
    const std::string postId = first.at("id");
    // The draft's id decides whether a post is new: repeating it returns the first post's id with
    // created false, so a client may safely resend.
    EXPECT_EQ(result(author, draft("draft-1")), (Json{{"id", postId}, {"created", false}}));
    // 59 seconds after the first post is still inside the minute, so a second draft is refused
    // while a repeat of the first is still answered.
    time().advance(std::chrono::seconds(59));
    EXPECT_EQ(outcome(call(author, draft("draft-2"))), "RESOURCE_EXHAUSTED");
    EXPECT_EQ(result(author, draft("draft-1")).at("created"), false);

    // The member sees the post as another's, with the phone only once the author shows it.
    Json seen = board(member);
    ASSERT_EQ(seen.size(), 1u);
    // The whole object is compared, so an added field, such as one that identifies the author,
    // would fail here as well as a wrong value.
    EXPECT_EQ(seen[0],
              (Json{{"id", postId},
                    {"category", "crew"},
                    {"specialty", "deckhand"},
                    {"title", "Deckhand wanted"},
                    {"body", "Περιοχή: Κυκλάδες\n\nA season on a 15 m sailing yacht."},
                    {"authorName", "Captain Alexis"},
                    {"authorPhone", ""},
                    {"authorPhotoUrl", "https://photos.example.com/alexis.jpg"},
                    {"isMine", false}}));
    EXPECT_EQ(board(author)[0].at("isMine"), true);
    // Only the setting changes and nothing is published again, so the phone must follow the
    // author's current choice on posts that already exist.
    ASSERT_EQ(callFunction("marivoChat",
                           {{"op", "saveMyContact"}, {"phone", "+306912345678"}, {"showPhoneOnPosts", true}}, author)
                  .status,
              200);
    EXPECT_EQ(board(member)[0].at("authorPhone"), "+306912345678");
    EXPECT_EQ(events(member).at(0).at("type"), "newJob");
    EXPECT_EQ(events(moderator).size(), 1u);

    // Interest with a phone, then with the CV and its PDF: one event, the latest contact.
    EXPECT_EQ(
        result(
            member,
            {{"op", "interestWithContact"}, {"postId", postId}, {"name", "Vasilis"}, {"phone", "+30 (691) 111-2222"}}),
        Json::object());
    const QByteArray cvPdf = pdfBytes(3000);
    // The helper's payload is altered to show what the server tidies: the email comes back in
    // lower case, the empty skills entry is dropped and the name ../cv.pdf becomes _cv.pdf.
    Json withPdf = pdfInterest(postId, cvPdf);
    withPdf["name"] = "Vasilis Member";
    withPdf.erase("phone");
    withPdf["email"] = "Member@Example.com";
    withPdf["cv"] = {{"role", "Deckhand"}, {"years", "4"}, {"skills", ""}};
    withPdf["pdf"]["name"] = "../cv.pdf";
    EXPECT_EQ(result(member, withPdf), (Json{{"cvShared", true}, {"pdfShared", true}}));
    const Json authorEvents = events(author);
    ASSERT_EQ(authorEvents.size(), 1u) << authorEvents.dump();
    EXPECT_EQ(authorEvents[0].at("type"), "interest");
    EXPECT_EQ(authorEvents[0].at("interestUid"), member.uid);
    // The second interest replaces the contact instead of adding to it: the phone sent first is
    // now null.
    const Json expectedMembers = Json::array(
        {{{"uid", member.uid},
          {"contact", {{"name", "Vasilis Member"}, {"phone", nullptr}, {"email", "member@example.com"}}},
          {"cv", {{"role", "Deckhand"}, {"years", "4"}}},
          {"pdfName", "_cv.pdf"}}});
    EXPECT_EQ(result(author, {{"op", "listInterests"}, {"postId", postId}}).at("members"), expectedMembers);
    const Json download = result(author,
                                 {{"op", "downloadInterestPdf"}, {"postId", postId}, {"interestUid", member.uid}});
    EXPECT_EQ(download.at("name"), "_cv.pdf");
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(download.at("bytes"))), cvPdf);
    // An email without a phone is refused here, though the interest with a PDF accepted one. The
    // refusal must also leave the stored interest alone, which the comparison with expectedMembers
    // after the restart confirms.
    EXPECT_EQ(
        outcome(call(
            member,
            {{"op", "interestWithContact"}, {"postId", postId}, {"name", "Vasilis"}, {"email", "other@example.com"}})),
        "INVALID_ARGUMENT");

    // A report, hidden by the moderator: off the board, and the draft cannot come back.
    EXPECT_EQ(result(member, {{"op", "report"}, {"postId", postId}, {"reason", "Looks like a scam"}}), Json::object());
    // A second report from the same member is accepted but not counted again: reportCount stays 1
    // below.
    EXPECT_EQ(result(member, {{"op", "report"}, {"postId", postId}, {"reason", "Again"}}), Json::object());
    // A report alone does not take the post down; its status is still published until a moderator
    // acts.
    EXPECT_EQ(result(moderator, {{"op", "listReports"}}).at("reports"),
              Json::array({{{"postId", postId},
                            {"title", "Deckhand wanted"},
                            {"body", "Περιοχή: Κυκλάδες\n\nA season on a 15 m sailing yacht."},
                            {"reportCount", 1},
                            {"postStatus", "published"}}}));
    EXPECT_EQ(result(moderator, {{"op", "resolveReport"}, {"postId", postId}, {"action", "hide"}}), Json::object());
    // Resolving again answers OK but changes nothing: the post stays off the board despite the
    // later dismiss.
    EXPECT_EQ(result(moderator, {{"op", "resolveReport"}, {"postId", postId}, {"action", "dismiss"}}), Json::object());
    EXPECT_EQ(result(moderator, {{"op", "listReports"}}).at("reports"), Json::array());
    EXPECT_EQ(outcome(call(moderator, {{"op", "resolveReport"}, {"postId", "no-such-post"}, {"action", "hide"}})),
              "NOT_FOUND");
    EXPECT_EQ(board(member), Json::array());
    // The author's interest event goes away with the hidden post.
    EXPECT_EQ(events(author), Json::array());
    EXPECT_EQ(outcome(call(author, draft("draft-1"))), "FAILED_PRECONDITION");

    // A block hides the author's new post and its event from the member, and from nobody else.
    const std::string second = publish("draft-3");
    EXPECT_EQ(events(member).at(0).at("postId"), second);
    EXPECT_EQ(result(member, {{"op", "block"}, {"postId", second}}), Json::object());
    EXPECT_EQ(board(member), Json::array());
    EXPECT_EQ(events(member), Json::array());
    EXPECT_EQ(board(moderator).size(), 1u);

    // Everything is in the server's file.
    const Json moderatorEvents = events(moderator);
    server->restart();
    EXPECT_EQ(board(member), Json::array());
    EXPECT_EQ(events(member), Json::array());
    EXPECT_EQ(events(moderator), moderatorEvents);
    EXPECT_EQ(board(author).at(0).at("id"), second);
    EXPECT_EQ(board(author).at(0).at("authorPhone"), "+306912345678");
    EXPECT_EQ(result(author, draft("draft-3")), (Json{{"id", second}, {"created", false}}));
    EXPECT_EQ(outcome(call(author, draft("draft-1"))), "FAILED_PRECONDITION");
    // The author can still read the interests and the PDF of a post that was hidden.
    EXPECT_EQ(result(author, {{"op", "listInterests"}, {"postId", postId}}).at("members"), expectedMembers);
    EXPECT_EQ(result(author, {{"op", "downloadInterestPdf"}, {"postId", postId}, {"interestUid", member.uid}}),
              download);
    EXPECT_EQ(result(moderator, {{"op", "listReports"}}).at("reports"), Json::array());

    // Nothing the members typed reaches a log line.
    QStringList lines = debug.lines() + server->requestLog();
    // The phone fragments are bare digits, without prefix or punctuation: 1112222 finds "+30 (691)
    // 111-2222" once its separators are removed, and 912345678 finds the author's number with or
    // without +306.
    for (const char* secret : {"Vasilis", "1112222", "912345678", "Deckhand", "member@example.com", "scam", "Alexis"}) {
        SCOPED_TRACE(secret);
        // Ignoring case catches the email both as it was typed and in its lower-case form.
        EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QString::fromUtf8(secret), Qt::CaseInsensitive));
    }
}

TEST_F(MarineCommunityTest, ModeratorsResolvingOnePostAtOnceCloseItsReportsOnce)
{
    const std::string postId = publish("contested");
    // None of the three is the author, whose own report would be refused.
    for (const IdentitySession* reporter : {&member, &admiral, &moderator})
        result(*reporter, {{"op", "report"}, {"postId", postId}, {"reason", "spam"}});
    std::vector<std::thread> moderators;
    // Sized before the threads start and not resized after, so each thread writes its own element
    // without a lock.
    std::vector<std::string> outcomes(8);
    for (size_t i = 0; i < outcomes.size(); ++i) {
        // i is copied because the loop changes it while the threads run. The rest is captured by
        // reference and outlives them, as they are joined below.
        moderators.emplace_back([&, i] {
            // Odd threads hide and even ones dismiss, four of each, so the two resolutions
            // compete.
            outcomes[i] = outcome(
                call(moderator, {{"op", "resolveReport"}, {"postId", postId}, {"action", i % 2 ? "hide" : "dismiss"}}));
        });
    }
    for (std::thread& thread : moderators)
        thread.join();
    // Those that lose the race are answered OK too, so this alone does not show that just one
    // resolution took effect.
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), "OK"), 8);
    // One resolution won and closed all three reports; the post follows that one.
    const Rows resolutions = server->service().store().withDatabase([&](Database& db) {
        // Three reports with the same resolution give one row. A mix of resolutions, or a report
        // left without one beside resolved ones, would give more.
        return db.query(QStringLiteral("SELECT DISTINCT resolution FROM community_reports WHERE post_id = ?"),
                        {QString::fromStdString(postId)});
    });
    ASSERT_EQ(resolutions.size(), 1u);
    // Either resolution may win, so the expected board is worked out from the stored one: empty if
    // hidden, one post if dismissed.
    const bool hidden = resolutions.front()["resolution"].toText() == QLatin1String("hidden");
    EXPECT_EQ(result(member, {{"op", "list"}}).at("posts").size(), hidden ? 0u : 1u);
}

} // namespace pelorin::test
