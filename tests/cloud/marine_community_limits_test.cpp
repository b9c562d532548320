/*
 * Holds the community board to its field limits and text rules, mostly by testing both sides of a
 * boundary. The first test runs a table against the server: each row starts from a request that
 * would be accepted, changes it, and compares the outcome. The remaining tests call the rule
 * functions directly and need no server, so they use plain TEST instead of the fixture.
 */
#include "app/crew/crew_title_labels.h"
#include "cloud/functions/community_post_rules.h"
#include "tests/cloud/marine_community_fixture.h"

#include <functional>

namespace pelorin::test {

using cloud::Json;

namespace {

// Counts copies of the text, not bytes. In UTF-8, 100 copies of a Greek letter take 200 bytes, and
// 1000 copies of the emoji take 4000 bytes but 2000 UTF-16 units.
std::string repeated(const char* text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

struct LimitCase {
    const char* name;
    const char* op; // publish by the member, or an interest of the member in the author's post
    // Applied last to a request that is otherwise valid, so a refusal can be traced to this change
    // alone.
    std::function<void(Json&)> change;
    // Compared with what outcome returns: "OK" or the status of the error.
    const char* expected;
};

} // namespace

TEST_F(MarineCommunityTest, EveryFieldIsHeldToItsLimits)
{
    // One post of the author's serves all interest and report rows. The member therefore sends
    // several accepted interests and reports for the same post, and a repeat must not be refused.
    const std::string postId = publish("limits");
    // These helpers return lambdas that run only in the loop below, so they capture key and value
    // by copy; references to the parameters would dangle by then.
    const auto set = [](const char* key, Json value) { return [key, value](Json& data) { data[key] = value; }; };
    const auto drop = [](const char* key) { return [key](Json& data) { data.erase(key); }; };
    const auto cv = [](Json value) { return [value](Json& data) { data["cv"] = value; }; };
    // Takes text that is already encoded, so that rows can also send broken Base64.
    const auto pdf = [](const std::string& bytes) {
        return [bytes](Json& data) { data["pdf"] = {{"name", "cv.pdf"}, {"bytes", bytes}}; };
    };
    const std::string base64Pdf = pdfBytes().toBase64().toStdString();
    constexpr const char* ok = "OK";
    constexpr const char* bad = "INVALID_ARGUMENT";
    // The fields count length differently. A body is measured in UTF-16 units: 1000 emoji make
    // 2000 and pass, one more letter fails. A CV text is measured in characters, since 2000 emoji,
    // or 4000 units, pass. Titles and reasons are trimmed before counting, so 100 letters between
    // blanks are accepted. The PDF limit applies to the decoded bytes, 5 x 1024 x 1024 =
    // 5,242,880, although their Base64 form is about a third longer.
    const LimitCase cases[] = {
        {"a category of the five", "publish", [](Json& d) { d["category"] = "technical"; d["specialty"] = ""; }, ok},
        {"an unknown category", "publish", set("category", "boats"), bad},
        {"no category", "publish", drop("category"), bad},
        {"a freelancer specialty", "publish", [](Json& d) { d["category"] = "freelancers"; d["specialty"] = "mechanic"; }, ok},
        {"a crew title under freelancers", "publish", [](Json& d) { d["category"] = "freelancers"; d["specialty"] = "deckhand"; }, bad},
        {"a specialty where none exist", "publish", [](Json& d) { d["category"] = "charters"; d["specialty"] = "other"; }, bad},
        {"no specialty", "publish", drop("specialty"), ok},
        {"a blank title", "publish", set("title", "   "), bad},
        {"a title of 100 Greek letters", "publish", set("title", repeated("Ω", 100)), ok},
        {"a title of 101 letters", "publish", set("title", repeated("a", 101)), bad},
        {"a title of 100 letters with blanks around", "publish", set("title", "  " + repeated("a", 100) + "  "), ok},
        {"a body of 2000 units", "publish", set("body", repeated("😀", 1000)), ok},
        {"a body of 2001 units", "publish", set("body", repeated("😀", 1000) + "a"), bad},
        {"a body that is no text", "publish", set("body", 5), bad},
        {"an empty request id", "publish", set("requestId", ""), bad},
        {"a request id of 64", "publish", set("requestId", repeated("r", 64)), ok},
        {"a request id of 65", "publish", set("requestId", repeated("r", 65)), bad},
        {"a request id with a blank", "publish", set("requestId", "draft 1"), bad},
        {"a request id with a Greek letter", "publish", set("requestId", "σχέδιο"), bad},

        {"a name of 100", "interestWithContact", set("name", repeated("β", 100)), ok},
        {"a name of 101", "interestWithContact", set("name", repeated("β", 101)), bad},
        {"a blank name", "interestWithContact", set("name", "  "), bad},
        {"a phone written with blanks and signs", "interestWithContact", set("phone", "+30 (691) 234.56-78"), ok},
        {"a phone of 8 digits", "interestWithContact", set("phone", "21012345"), ok},
        {"a phone of 15 digits", "interestWithContact", set("phone", "+" + repeated("1", 15)), ok},
        {"a phone of 7 digits", "interestWithContact", set("phone", "2101234"), bad},
        {"a phone of 16 digits", "interestWithContact", set("phone", repeated("1", 16)), bad},
        {"a phone with letters", "interestWithContact", set("phone", "69x12345678"), bad},
        {"the verified e-mail in capitals", "interestWithContact", [](Json& d) { d.erase("phone"); d["email"] = "MEMBER@example.com"; }, ok},
        {"another e-mail", "interestWithContact", [](Json& d) { d.erase("phone"); d["email"] = "author@example.com"; }, bad},
        {"neither phone nor e-mail", "interestWithContact", drop("phone"), bad},

        {"a CV of known keys", "interestWithCv", cv({{"role", "Bosun"}, {"summary", repeated("😀", 2000)}}), ok},
        {"a CV text of 2001 characters", "interestWithCv", cv({{"experience", repeated("é", 2001)}}), bad},
        {"a CV with an unknown key", "interestWithCv", cv({{"role", "Bosun"}, {"salary", "high"}}), bad},
        {"a CV value that is no text", "interestWithCv", cv({{"years", 4}}), bad},
        {"a CV of empty texts only", "interestWithCv", cv({{"role", " "}}), bad},
        {"no CV", "interestWithCv", drop("cv"), bad},

        {"a PDF", "interestWithPdf", pdf(base64Pdf), ok},
        {"a PDF of 5 MiB", "interestWithPdf", pdf(pdfBytes(5'242'880).toBase64().toStdString()), ok},
        {"a PDF one byte over 5 MiB", "interestWithPdf", pdf(pdfBytes(5'242'881).toBase64().toStdString()), bad},
        {"bytes that are no Base64", "interestWithPdf", pdf("%PDF-1.7 plain"), bad},
        {"Base64 without its padding", "interestWithPdf", pdf(QByteArray("%PDF-1.7").toBase64(QByteArray::OmitTrailingEquals).toStdString()), bad},
        {"Base64 of a file that is no PDF", "interestWithPdf", pdf(QByteArray("<html>").toBase64().toStdString()), bad},
        {"no PDF", "interestWithPdf", drop("pdf"), bad},

        {"a reason of 300 Greek letters", "report", set("reason", repeated("λ", 300)), ok},
        {"a reason of 300 with blanks around", "report", set("reason", "  " + repeated("a", 300) + "\n "), ok},
        {"a reason of 301", "report", set("reason", repeated("a", 301)), bad},
    };
    // Gives each publish row its own requestId, so that no draft repeats an earlier one. Rows that
    // test the requestId overwrite it.
    int index = 0;
    for (const LimitCase& limit : cases) {
        SCOPED_TRACE(limit.name);
        // Builds the accepted request for the operation. The interest rows share a name and a
        // phone, which is why dropping the phone alone leaves no contact at all, and the e-mail
        // rows erase it first.
        Json data = std::string(limit.op) == "publish" ? draft("case-" + std::to_string(++index))
            : std::string(limit.op) == "report"
            ? Json{{"op", limit.op}, {"postId", postId}, {"reason", "spam"}}
            : Json{{"op", limit.op}, {"postId", postId}, {"name", "Member"}, {"phone", "+306900000001"}};
        // Filled in before the change runs, so that a row can replace the CV or drop it. The same
        // holds for the PDF below.
        if (std::string(limit.op) == "interestWithCv")
            data["cv"] = {{"role", "Bosun"}};
        if (std::string(limit.op) == "interestWithPdf")
            data["pdf"] = {{"name", "cv.pdf"}, {"bytes", base64Pdf}};
        limit.change(data);
        // Past the minute between two posts; ID tokens live an hour, so only publishing waits.
        if (std::string(limit.op) == "publish")
            time().advance(std::chrono::seconds(61));
        EXPECT_EQ(outcome(call(member, data)), limit.expected);
    }
}

TEST(CommunityPostRules, CrewSpecialtiesAreTheApplicationsCrewTitles)
{
    QStringList titles;
    for (const CrewTitleLabel& label : crewTitleLabels())
        titles.append(label.id);
    // List equality covers order as well as content, so a title added, removed or moved on one
    // side alone fails here.
    EXPECT_EQ(cloud::communitySpecialties(QStringLiteral("crew")), titles);
}

TEST(CommunityPostRules, ANewPostNotifiesByItsKind)
{
    // The complete marker line. In a crew post it turns newJob into newCandidate, and further
    // words after it do no harm, but the shorter "Αγγελία: Αναζητώ" is not enough. Outside crew
    // the marker has no effect: a charters post that contains it remains newListing.
    const QString seeking = QStringLiteral("Αγγελία: Αναζητώ εργασία");
    const struct {
        const char* category;
        QString body;
        const char* expected;
    } cases[] = {
        {"crew", seeking + QStringLiteral("\nΠεριοχή: Κρήτη\n\nDeckhand, 3 seasons."), "newCandidate"},
        {"crew", QStringLiteral("Περιοχή: Κρήτη\n") + seeking + QStringLiteral("\n\nText"), "newCandidate"},
        // The board's rule: the marker anywhere, the description included.
        {"crew", QStringLiteral("Περιοχή: Κρήτη\n\n") + seeking, "newCandidate"},
        {"crew", QStringLiteral("Αγγελία: Αναζητώ εργασία τώρα\n\nText"), "newCandidate"},
        {"crew", QStringLiteral("Περιοχή: Κρήτη\n\nΑγγελία: Αναζητώ"), "newJob"},
        {"crew", QString(), "newJob"},
        {"charters", seeking + QStringLiteral("\n\nText"), "newListing"},
        {"discussion", QStringLiteral("Hello"), "newListing"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.body.toStdString());
        // Compares the characters; a plain EXPECT_EQ on two C strings would compare their
        // addresses.
        EXPECT_STREQ(cloud::newPostEventType(QString::fromLatin1(item.category), item.body), item.expected);
    }
}

TEST(CommunityPostRules, APdfNameBecomesASafeFileName)
{
    // Separators, colons, line breaks and the text-direction character each become an underscore,
    // and dots and blanks are cut from both ends. So "../../etc/passwd" loses its first two dots
    // and becomes "_.._etc_passwd". A name with nothing left falls back to "Maritime CV.pdf". The
    // length is cut to 90 characters, not UTF-16 units: 89 letters and two emoji keep the first
    // emoji whole, which makes 91 units.
    const struct {
        QString sent;
        QString kept;
    } cases[] = {
        {QStringLiteral("Maritime CV.pdf"), QStringLiteral("Maritime CV.pdf")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("_.._etc_passwd")},
        {QStringLiteral("C:\\Users\\cv.pdf"), QStringLiteral("C__Users_cv.pdf")},
        {QStringLiteral("cv\u202Efdp.exe"), QStringLiteral("cv_fdp.exe")},
        {QStringLiteral("line\nbreak.pdf"), QStringLiteral("line_break.pdf")},
        {QStringLiteral(" .hidden.pdf. "), QStringLiteral("hidden.pdf")},
        {QStringLiteral("  ...  "), QStringLiteral("Maritime CV.pdf")},
        {QString(95, u'α'), QString(90, u'α')},
        {QString(89, u'a') + QStringLiteral("😀😀"), QString(89, u'a') + QStringLiteral("😀")},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.sent.toStdString());
        EXPECT_EQ(cloud::safeCommunityPdfName(item.sent), item.kept);
    }
}

} // namespace pelorin::test
