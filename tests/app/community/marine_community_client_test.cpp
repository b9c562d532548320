/*
 * Checks how MarineCommunityService talks to its cloud function: which JSON an operation sends,
 * and what it makes of the reply or error that comes back. A scripted function gives the replies
 * and records the requests. Operations are wrapped as a ClientOutcome that ends in one text,
 * whether a value was returned or an exception thrown, so a single loop can compare results of
 * different types. The second test replaces the raw HTTP body instead.
 */
#include "app/community/community_function_error.h"
#include "app/community/community_interest_errors.h"
#include "app/community/marine_community_service.h"
#include "tests/app/account/cloud_fixture.h"
#include "tests/support/scripted_function.h"

#include <functional>

using namespace pelorin;

namespace {

using cloud::CallableStatus;
using cloud::Json;

// What an operation ended with, as one comparable text.
using ClientOutcome = std::function<QCoro::Task<QString>()>;

// The maps are compared as serialised text, so the order of keys counts as well as their values.
// The rows expect the order of the reply, such as id, title, isMine, which is not alphabetical.
QString communityListText(const std::vector<JsonValue>& maps)
{
    return QString::fromUtf8(JsonValue(JsonValue::Array(maps)).serialize());
}

JsonValue communityJson(const char* text)
{
    return JsonValue::parse(QByteArray(text));
}

// One row of the table, filled by position, so the order of fields here must match the order of
// values in the rows. The answer is ignored when failStatus is set.
struct ClientCase {
    const char* name;
    ClientOutcome run;
    // The answer the function gives: a result, or an error when failStatus is set.
    Json answer;
    std::optional<CallableStatus> failStatus;
    const char* failMessage;
    // The data the function received, and what the operation ended with.
    const char* sent;
    QString outcome;
};

class MarineCommunityClientTest : public test::CloudFixture {
protected:
    // Runs one operation to its end and turns either ending into text. Errors are told apart by
    // type, because the client throws a different one for an unavailable CV feature than for a
    // plain refusal by the function.
    static QString outcomeOf(const ClientOutcome& run)
    {
        auto probe = test::startTask(run());
        EXPECT_TRUE(test::waitUntil([&] { return probe->done; }));
        if (!probe->error)
            return *probe->value;
        // A std::exception_ptr cannot be asked for its type; rethrowing it lets the handlers
        // choose.
        try {
            std::rethrow_exception(probe->error);
        } catch (const InterestCvUnavailable&) {
            return QStringLiteral("InterestCvUnavailable");
        } catch (const CommunityFunctionError& failure) {
            // The code is the dashed form of the status and the message is passed on unchanged:
            // NotFound with its message reads "not-found: Post not found."
            return failure.code() + QStringLiteral(": ") + failure.message();
        } catch (...) {
            // The rows expecting kUnexpected end here: the handler above always puts a colon and a
            // blank after the code, and that text has none.
            return test::errorTextOf(probe->error);
        }
    }

    cloud::FaultTarget communityTarget() const { return {server().functionsHost().toStdString(), "/marineCommunity"}; }
};

MarineCommunityService& community()
{
    return MarineCommunityService::instance();
}

const QString kDone = QStringLiteral("done");
// The same text is expected for a missing list, a wrongly typed element or id, bytes that do not
// decode, and a result that is no object.
const QString kUnexpected = QStringLiteral("The community service answered in an unexpected form.");

// Adapts an operation without a result. It takes a callable and not a task, because a QCoro task
// starts as soon as it is created, which would send the requests while the table is still being
// built.
ClientOutcome communityVoid(std::function<QCoro::Task<>()> operation)
{
    // This lambda is a coroutine, and its captures stay in the lambda object, not in the coroutine
    // frame. The ClientOutcome holding it must therefore outlive the run, as the arrays in both
    // tests do.
    return [operation]() -> QCoro::Task<QString> {
        QCoro::Task<> running = operation();
        co_await std::move(running);
        co_return kDone;
    };
}

// Adapter for operations that return a list of maps. A dropped or reordered element changes the
// text and fails the row. Members answered in the older form, a plain list of ids under users, are
// expected as maps that hold only a uid.
ClientOutcome communityMapsOf(std::function<QCoro::Task<std::vector<JsonValue>>()> operation)
{
    return [operation]() -> QCoro::Task<QString> {
        QCoro::Task<std::vector<JsonValue>> running = operation();
        const std::vector<JsonValue> maps = co_await std::move(running);
        co_return communityListText(maps);
    };
}

// Joins both parts of the result in one text: an id of p9 with created true gives "created=true
// id=p9".
ClientOutcome communityPublishOf(const char* draft)
{
    // Only the pointer is captured, so draft has to point at text that lasts, as the arrays below
    // do.
    return [draft]() -> QCoro::Task<QString> {
        QCoro::Task<CommunityPublishResult> running = community().publish(communityJson(draft));
        const CommunityPublishResult result = co_await std::move(running);
        co_return QStringLiteral("created=%1 id=%2").arg(result.created ? "true" : "false", result.id);
    };
}

// The rows using this differ only in the reply. Decoding is strict: missing padding, the URL-safe
// alphabet and a blank inside the text are each refused.
ClientOutcome communityPdfOf()
{
    return []() -> QCoro::Task<QString> {
        QCoro::Task<CommunityInterestPdf> running = community().downloadInterestPdf(QStringLiteral("p1"),
                                                                                    QStringLiteral("u-b"));
        const CommunityInterestPdf pdf = co_await std::move(running);
        // Hex makes the decoded bytes comparable as text: the Base64 JVBERi0= gives the five bytes
        // 255044462d.
        co_return pdf.name + QStringLiteral(" ") + QString::fromLatin1(pdf.bytes.toHex());
    };
}

// Contact, CV and PDF share one entry point, and the keys decide which operation is sent:
// interestWithContact with neither cv nor pdf, interestWithCv with cv alone, interestWithPdf with
// both.
ClientOutcome communityInterestOf(const char* contact)
{
    return communityVoid(
        [contact] { return community().interestWithContact(QStringLiteral("p1"), communityJson(contact)); });
}

// Carries an id and an updatedAt. Publishing sends the id as requestId d-1 and leaves updatedAt
// out; updating a post sends neither.
constexpr char kDraft[]
    = R"({"id":"d-1","category":"crew","specialty":"chef","title":"Cook","body":"Body","updatedAt":"123"})";
// Has no specialty, to show that the client still sends the key, with an empty text.
constexpr char kDraftWithoutSpecialty[]
    = R"({"id":"d-2","category":"sale","title":"Dinghy","body":"Body","updatedAt":"9"})";

} // namespace

// Each row sets the reply, runs one operation and compares its outcome. The rows share one
// scripted function, so the recorded calls add up over the table and can be counted at the end.
TEST_F(MarineCommunityClientTest, EachOperationSendsItsPayloadInOrderAndReadsItsAnswer)
{
    signIn(QStringLiteral("ann@example.com"));
    test::ScriptedFunction function(server(), "marineCommunity");
    // A good element on its own; beside the text "p2" it shows that one bad element fails the
    // whole list instead of being skipped.
    const Json post = {{"id", "p1"}, {"title", "Deckhand"}, {"isMine", false}};
    // These rows pin rules that are easy to break. Publishing counts only a real true as created,
    // so the text "true" reads as false, while an id of 9 is an error. The post id given as
    // argument wins over one in the contact: p2 is dropped and p1 sent. An interest with a CV
    // needs cvShared true, and pdfShared alone does not make up for it. "Unknown operation."
    // becomes InterestCvUnavailable when a CV was sent, but stays invalid-argument for a bare
    // contact.
    const ClientCase cases[] = {
        {"list",
         communityMapsOf([] { return community().list(); }),
         {{"posts", Json::array({post})}},
         {},
         "",
         R"({"op":"list"})",
         QStringLiteral(R"([{"id":"p1","title":"Deckhand","isMine":false}])")},
        {"list without posts",
         communityMapsOf([] { return community().list(); }),
         Json::object(),
         {},
         "",
         R"({"op":"list"})",
         kUnexpected},
        {"list with an element that is not a map",
         communityMapsOf([] { return community().list(); }),
         {{"posts", Json::array({post, "p2"})}},
         {},
         "",
         R"({"op":"list"})",
         kUnexpected},
        {"publish",
         communityPublishOf(kDraft),
         {{"id", "p9"}, {"created", true}},
         {},
         "",
         R"({"op":"publish","category":"crew","specialty":"chef","title":"Cook","body":"Body","requestId":"d-1"})",
         QStringLiteral("created=true id=p9")},
        {"publish without specialty and without created",
         communityPublishOf(kDraftWithoutSpecialty),
         {{"id", "p9"}},
         {},
         "",
         R"({"op":"publish","category":"sale","specialty":"","title":"Dinghy","body":"Body","requestId":"d-2"})",
         QStringLiteral("created=false id=p9")},
        {"publish with created not exactly true",
         communityPublishOf(kDraft),
         {{"id", "p9"}, {"created", "true"}},
         {},
         "",
         nullptr,
         QStringLiteral("created=false id=p9")},
        {"publish without a text id",
         communityPublishOf(kDraft),
         {{"id", 9}, {"created", true}},
         {},
         "",
         nullptr,
         kUnexpected},
        {"publish too soon",
         communityPublishOf(kDraft),
         {},
         CallableStatus::ResourceExhausted,
         "Wait a minute.",
         nullptr,
         QStringLiteral("resource-exhausted: Wait a minute.")},
        {"update without specialty",
         communityVoid([] { return community().update(QStringLiteral("p1"), communityJson(kDraftWithoutSpecialty)); }),
         Json::object(),
         {},
         "",
         R"({"op":"update","postId":"p1","category":"sale","specialty":"","title":"Dinghy","body":"Body"})",
         kDone},
        {"remove",
         communityVoid([] { return community().remove(QStringLiteral("p1")); }),
         Json::object(),
         {},
         "",
         R"({"op":"remove","postId":"p1"})",
         kDone},
        {"block",
         communityVoid([] { return community().block(QStringLiteral("p1")); }),
         Json::object(),
         {},
         "",
         R"({"op":"block","postId":"p1"})",
         kDone},
        {"report",
         communityVoid([] { return community().report(QStringLiteral("p1"), QStringLiteral("Spam")); }),
         Json::object(),
         {},
         "",
         R"({"op":"report","postId":"p1","reason":"Spam"})",
         kDone},
        {"remove of a post that is gone",
         communityVoid([] { return community().remove(QStringLiteral("p1")); }),
         {},
         CallableStatus::NotFound,
         "Post not found.",
         nullptr,
         QStringLiteral("not-found: Post not found.")},
        {"interested members",
         communityMapsOf([] { return community().interestedMembers(QStringLiteral("p1")); }),
         {{"members", Json::array({{{"uid", "u-b"}, {"pdfName", "cv.pdf"}}})}},
         {},
         "",
         R"({"op":"listInterests","postId":"p1"})",
         QStringLiteral(R"([{"uid":"u-b","pdfName":"cv.pdf"}])")},
        {"interested members from an older server",
         communityMapsOf([] { return community().interestedMembers(QStringLiteral("p1")); }),
         {{"users", Json::array({"u-b", "u-c"})}},
         {},
         "",
         nullptr,
         QStringLiteral(R"([{"uid":"u-b"},{"uid":"u-c"}])")},
        {"interested members with neither list",
         communityMapsOf([] { return community().interestedMembers(QStringLiteral("p1")); }),
         {{"members", "u-b"}},
         {},
         "",
         nullptr,
         kUnexpected},
        {"interest with contact",
         communityInterestOf(R"({"name":"Bea","phone":"+306900000000"})"),
         Json::object(),
         {},
         "",
         R"({"op":"interestWithContact","postId":"p1","name":"Bea","phone":"+306900000000"})",
         kDone},
        {"interest whose contact names another post",
         communityInterestOf(R"({"postId":"p2","name":"Bea","phone":"+306900000000"})"),
         Json::object(),
         {},
         "",
         R"({"op":"interestWithContact","postId":"p1","name":"Bea","phone":"+306900000000"})",
         kDone},
        {"interest with CV",
         communityInterestOf(R"({"name":"Bea","email":"b@example.com","cv":{"role":"Chef"}})"),
         {{"cvShared", true}},
         {},
         "",
         R"({"op":"interestWithCv","postId":"p1","name":"Bea","email":"b@example.com","cv":{"role":"Chef"}})",
         kDone},
        {"interest with CV answered without cvShared",
         communityInterestOf(R"({"name":"Bea","cv":{"role":"Chef"}})"),
         Json::object(),
         {},
         "",
         nullptr,
         QStringLiteral("InterestCvUnavailable")},
        {"interest with CV answered cvShared false",
         communityInterestOf(R"({"name":"Bea","cv":{"role":"Chef"}})"),
         {{"cvShared", false}},
         {},
         "",
         nullptr,
         QStringLiteral("InterestCvUnavailable")},
        {"interest with CV and PDF",
         communityInterestOf(R"({"name":"Bea","cv":{"role":"Chef"},"pdf":{"name":"cv.pdf","bytes":"JVBERg=="}})"),
         {{"cvShared", true}, {"pdfShared", true}},
         {},
         "",
         R"({"op":"interestWithPdf","postId":"p1","name":"Bea","cv":{"role":"Chef"},"pdf":{"name":"cv.pdf","bytes":"JVBERg=="}})",
         kDone},
        {"interest with CV and PDF answered only pdfShared",
         communityInterestOf(R"({"name":"Bea","cv":{"role":"Chef"},"pdf":{"name":"cv.pdf","bytes":"JVBERg=="}})"),
         {{"pdfShared", true}},
         {},
         "",
         nullptr,
         QStringLiteral("InterestCvUnavailable")},
        {"interest with PDF answered pdfShared 1",
         communityInterestOf(R"({"name":"Bea","pdf":{"name":"cv.pdf","bytes":"JVBERg=="}})"),
         {{"pdfShared", 1}},
         {},
         "",
         nullptr,
         QStringLiteral("InterestCvUnavailable")},
        {"interest with CV at a server without it",
         communityInterestOf(R"({"name":"Bea","cv":{"role":"Chef"}})"),
         {},
         CallableStatus::InvalidArgument,
         "Unknown operation.",
         nullptr,
         QStringLiteral("InterestCvUnavailable")},
        {"interest with contact at a server that refuses it",
         communityInterestOf(R"({"name":"Bea","phone":"1"})"),
         {},
         CallableStatus::InvalidArgument,
         "Unknown operation.",
         nullptr,
         QStringLiteral("invalid-argument: Unknown operation.")},
        {"interest with CV refused for its phone",
         communityInterestOf(R"({"name":"Bea","phone":"1","cv":{"role":"Chef"}})"),
         {},
         CallableStatus::InvalidArgument,
         "Invalid phone.",
         nullptr,
         QStringLiteral("invalid-argument: Invalid phone.")},
        {"interest on the user's own post",
         communityInterestOf(R"({"name":"Bea","phone":"+306900000000"})"),
         {},
         CallableStatus::FailedPrecondition,
         "Own post.",
         nullptr,
         QStringLiteral("failed-precondition: Own post.")},
        {"download of a PDF",
         communityPdfOf(),
         {{"name", "cv.pdf"}, {"bytes", "JVBERi0="}},
         {},
         "",
         R"({"op":"downloadInterestPdf","postId":"p1","interestUid":"u-b"})",
         QStringLiteral("cv.pdf 255044462d")},
        {"download whose bytes are not Base64",
         communityPdfOf(),
         {{"name", "cv.pdf"}, {"bytes", "JVBE*i0="}},
         {},
         "",
         nullptr,
         kUnexpected},
        {"download whose bytes lack their padding",
         communityPdfOf(),
         {{"name", "cv.pdf"}, {"bytes", "JVBERi0"}},
         {},
         "",
         nullptr,
         kUnexpected},
        {"download whose bytes are URL-safe Base64",
         communityPdfOf(),
         {{"name", "cv.pdf"}, {"bytes", "_-8="}},
         {},
         "",
         nullptr,
         kUnexpected},
        {"download whose bytes hold a blank",
         communityPdfOf(),
         {{"name", "cv.pdf"}, {"bytes", "JVBE Ri0="}},
         {},
         "",
         nullptr,
         kUnexpected},
        {"download whose bytes are not text",
         communityPdfOf(),
         {{"name", "cv.pdf"}, {"bytes", Json::array()}},
         {},
         "",
         nullptr,
         kUnexpected},
        {"download without a name", communityPdfOf(), {{"bytes", "JVBERi0="}}, {}, "", nullptr, kUnexpected},
        {"list of reports",
         communityMapsOf([] { return community().listReports(); }),
         {{"reports", Json::array({{{"postId", "p1"}, {"reportCount", 2}}})}},
         {},
         "",
         R"({"op":"listReports"})",
         QStringLiteral(R"([{"postId":"p1","reportCount":2}])")},
        {"list of reports refused",
         communityMapsOf([] { return community().listReports(); }),
         {},
         CallableStatus::PermissionDenied,
         "Moderators only.",
         nullptr,
         QStringLiteral("permission-denied: Moderators only.")},
        {"hide a reported post",
         communityVoid([] { return community().resolveReport(QStringLiteral("p1"), true); }),
         Json::object(),
         {},
         "",
         R"({"op":"resolveReport","postId":"p1","action":"hide"})",
         kDone},
        {"dismiss a report",
         communityVoid([] { return community().resolveReport(QStringLiteral("p1"), false); }),
         Json::object(),
         {},
         "",
         R"({"op":"resolveReport","postId":"p1","action":"dismiss"})",
         kDone},
        {"an operation answered null",
         communityVoid([] { return community().block(QStringLiteral("p1")); }),
         Json(),
         {},
         "",
         nullptr,
         kUnexpected},
        {"an operation answered a list",
         communityVoid([] { return community().block(QStringLiteral("p1")); }),
         Json::array(),
         {},
         "",
         nullptr,
         kUnexpected},
    };
    for (const ClientCase& row : cases) {
        SCOPED_TRACE(row.name);
        // The reply has to be in place before the operation starts.
        if (row.failStatus)
            function.fail(*row.failStatus, row.failMessage);
        else
            function.answer(row.answer);
        EXPECT_EQ(outcomeOf(row.run), row.outcome);
        // A null sent leaves the request unchecked, in rows that are about the reply.
        if (row.sent) {
            // Dumped text makes key order part of the check: publish has to send op, category,
            // specialty, title, body and requestId in this order, with nothing added.
            EXPECT_EQ(function.lastCall().dump(), std::string(row.sent));
        }
    }
    // The total would be higher if the client retried after an error, and lower if it refused an
    // operation without asking the function.
    EXPECT_EQ(function.calls().size(), std::size(cases));
}

// Covers a reply that holds no result at all, unlike the rows above whose result is null or a
// list. These operations return nothing, so a client that skipped the check would report done and
// hide a broken reply.
TEST_F(MarineCommunityClientTest, AnAnswerWithoutDataFailsEvenWhereNothingIsReadFromIt)
{
    signIn(QStringLiteral("ann@example.com"));
    const std::pair<const char*, ClientOutcome> operations[] = {
        {"remove", communityVoid([] { return community().remove(QStringLiteral("p1")); })},
        {"resolveReport", communityVoid([] { return community().resolveReport(QStringLiteral("p1"), true); })},
        {"interestWithContact", communityInterestOf(R"({"name":"Bea","phone":"+306900000000"})")},
    };
    for (const auto& [name, run] : operations) {
        SCOPED_TRACE(name);
        // Status 200 with an empty object: the HTTP exchange itself succeeds and only the body is
        // at fault. The fault is set inside the loop, once for each operation.
        server().service().faults().answerNext(communityTarget(), 200, "{}");
        EXPECT_EQ(outcomeOf(run), kUnexpected);
    }
}
