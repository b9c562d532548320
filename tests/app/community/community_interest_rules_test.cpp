/*
 * Runs tables of cases through the rules for expressing interest in a listing, with no server,
 * window or fixture. The sending side comes first: the contact map, the extract of the CV, the
 * name of the PDF, the match of the Drive account and the texts for failures. Then comes the
 * receiving side, where the JSON of a member becomes a view, and a contact link is made from that
 * view. JSON is written as text in the cases and parsed by one helper, so missing keys, nulls and
 * values of a wrong type can be given just as they would arrive.
 */
#include "app/community/community_function_error.h"
#include "app/community/community_interest_errors.h"
#include "app/community/community_interest_member_rules.h"
#include "app/community/community_interest_rules.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace pelorin;

namespace {

JsonValue interestJson(const char* text)
{
    return JsonValue::parse(QByteArray(text));
}

// Repeats a string and not a QChar, because characters such as 😀 take two UTF-16 units and don't
// fit into one QChar.
QString interestRepeated(const QString& piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

} // namespace

TEST(CommunityInterestRules, TheMobileNumberIsCleanedAndRequiredOnlyWithoutAVerifiedEmail)
{
    // The malformed numbers are paired with a verified email on purpose: a number isn't needed
    // there, yet a bad one is still refused. Spaces, tabs, brackets, dots and hyphens are dropped,
    // and a plus may stand only in front. From 8 to 15 digits are accepted without counting the
    // plus, so "+123456789012345" passes with 16 characters.
    const struct {
        const char* mobile;
        bool verifiedEmail;
        bool accepted;
        const char* sent; // the contact map's phone, or "" for none
    } cases[] = {
        {"+30 (69) 12.34-5678", false, true, "+306912345678"},
        {" 69\t1234 5678 ", false, true, "6912345678"},
        {"12345678", false, true, "12345678"}, // 8 digits
        {"+123456789012345", false, true, "+123456789012345"}, // 15 digits
        {"1234567", true, false, "1234567"}, // 7 digits
        {"1234567890123456", true, false, "1234567890123456"}, // 16 digits
        {"69123456ab", true, false, "69123456ab"},
        {"++306912345678", true, false, "++306912345678"},
        {"30+6912345678", true, false, "30+6912345678"},
        {"", true, true, ""},
        {" ( ) ", true, true, ""},
        {"", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mobile);
        // The address is given exactly when it counts as verified, so a contact without a phone
        // always has an email to fall back on.
        const QString email = c.verifiedEmail ? QStringLiteral("b@example.com") : QString();
        EXPECT_EQ(acceptsInterestMobile(QString::fromUtf8(c.mobile), c.verifiedEmail), c.accepted);
        // A refused number is never sent, so the sent column has no meaning in those rows.
        if (!c.accepted)
            continue;
        const JsonValue contact = interestContact(QStringLiteral("  Βασίλης "), QString::fromUtf8(c.mobile), email,
                                                  std::nullopt);
        // The whole list of keys is compared, so an empty phone or email entry would fail. A first
        // character of zero in sent marks the rows that expect the email.
        EXPECT_EQ(contact.keys(),
                  (QStringList{QStringLiteral("name"), QString::fromLatin1(*c.sent ? "phone" : "email")}));
        EXPECT_EQ(contact.value(QStringLiteral("name")).toString(), QStringLiteral("Βασίλης"));
        if (*c.sent)
            EXPECT_EQ(contact.value(QStringLiteral("phone")).toString(), QString::fromUtf8(c.sent));
        else
            EXPECT_EQ(contact.value(QStringLiteral("email")).toString(), email);
    }
    // The CV is a third entry beside name and phone, and is present only when one is passed.
    const JsonValue withCv = interestContact(QStringLiteral("B"), QStringLiteral("6912345678"), QString(),
                                             interestJson(R"({"role":"Chef"})"));
    EXPECT_EQ(withCv.keys(), (QStringList{QStringLiteral("name"), QStringLiteral("phone"), QStringLiteral("cv")}));
}

TEST(CommunityInterestRules, TheCvExtractTakesTheUsableValuesInItsOrder)
{
    // Each 😀 is one code point but two units, which shows by which of them the summary is
    // measured.
    const QString longSummary = interestRepeated(QStringLiteral("😀"), 2001); // 2001 code points, 4002 units
    // A known crew title wins over the free role and is named in the chosen language. Certificates
    // come in the order ticked, custom, typed: "nope" is unknown, the 3 and the blank are no
    // texts, and repeats are dropped, which leaves "Sailing licence; Speedboat licence; VHF
    // radio". A value of the wrong shape, such as a plain string for skillKeys, is passed over
    // without spoiling its neighbours.
    const struct {
        const char* name;
        JsonValue cv;
        const char* language;
        JsonValue extract;
    } cases[] = {
        {"a crew title by its name",
         interestJson(
             R"({"crewTitle":" captain ","role":"Skipper","years":7,"experienceHistory":" Aura 2020 ","vessels":"Sailing"})"),
         "el", interestJson(R"({"role":"Καπετάνιος","years":"7","experience":"Aura 2020","vessels":"Sailing"})")},
        {"other sends the free role", interestJson(R"({"crewTitle":"other","role":"  Underwater welder "})"), "en",
         interestJson(R"({"role":"Underwater welder"})")},
        {"an unknown title as it is", interestJson(R"({"crewTitle":"harpooner"})"), "en",
         interestJson(R"({"role":"harpooner"})")},
        {"a certificate ticked and typed once",
         interestJson(R"({"certificateKeys":["sailing","nope","speedboat","sailing"],
                  "customSelections":{"certificates":["  VHF radio ","", 3, "Sailing licence"]},
                  "certificates":"Sailing licence"})"),
         "en", interestJson(R"({"certificates":"Sailing licence; Speedboat licence; VHF radio"})")},
        {"languages and skills in Greek",
         interestJson(
             R"({"languageKeys":["en","el"],"languages":"Ιταλικά","customSelections":"none","skillKeys":"cooking","skills":" Ψάρεμα "})"),
         "el", interestJson(R"({"languages":"Αγγλικά; Ελληνικά; Ιταλικά","skills":"Ψάρεμα"})")},
        {"nothing usable",
         interestJson(
             R"({"crewTitle":" ","role":"","years":null,"summary":"   ","pdfName":"cv.pdf","area":"cyclades"})"),
         "en", JsonValue::object()},
        {"not a map", interestJson(R"(["role"])"), "en", JsonValue::object()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing the serialised text checks the order of the keys as well as their values.
        EXPECT_EQ(QString::fromUtf8(interestCvExtract(c.cv, QString::fromLatin1(c.language)).serialize()),
                  QString::fromUtf8(c.extract.serialize()));
    }

    JsonValue cv = JsonValue::object();
    cv.insert(QStringLiteral("summary"), longSummary);
    const QString cut = interestCvExtract(cv, QStringLiteral("en")).value(QStringLiteral("summary")).toString();
    // The cut is at 2000 code points, so 4000 units remain and no character is split. A cut at
    // 2000 units would leave only 1000 of them.
    EXPECT_EQ(cut, interestRepeated(QStringLiteral("😀"), 2000));
}

TEST(CommunityInterestRules, ThePdfNameAndTheDriveAccount)
{
    // A blank name, a number and a missing entry all lead to the same default name.
    const struct {
        JsonValue cv;
        QString name;
    } names[] = {
        {interestJson(R"({"pdfName":"Βιογραφικό.pdf"})"), QStringLiteral("Βιογραφικό.pdf")},
        {interestJson(R"({"pdfName":"   "})"), QStringLiteral("Maritime CV.pdf")},
        {interestJson(R"({"pdfName":7})"), QStringLiteral("Maritime CV.pdf")},
        {interestJson(R"({})"), QStringLiteral("Maritime CV.pdf")},
    };
    for (const auto& c : names)
        EXPECT_EQ(interestPdfDisplayName(c.cv), c.name);
    JsonValue longName = JsonValue::object();
    // The name has 95 + 4 = 99 code points and is cut to 90, so the extension is lost as well.
    // This is the name for display; the one for saving is made by other rules further down.
    longName.insert(QStringLiteral("pdfName"), interestRepeated(QStringLiteral("𝔸"), 95) + QStringLiteral(".pdf"));
    EXPECT_EQ(interestPdfDisplayName(longName), interestRepeated(QStringLiteral("𝔸"), 90));

    // Spaces around an address and the case of its letters don't count.
    EXPECT_TRUE(interestDriveMatches(QStringLiteral(" B@Example.com "), QStringLiteral("b@example.COM")));
    EXPECT_FALSE(interestDriveMatches(QStringLiteral("b@example.com"), QStringLiteral("c@example.com")));
    EXPECT_FALSE(interestDriveMatches(QStringLiteral("b@example.com"), QString()));
    // Two empty addresses are equal as text but still no match, so an unknown account isn't taken
    // for the owner of the CV.
    EXPECT_FALSE(interestDriveMatches(QString(), QString()));
}

TEST(CommunityInterestRules, EachFailureHasItsText)
{
    // The errors are thrown and caught by reference to std::exception, so the rule has to tell
    // them apart by their real type. The "x" in the failed-precondition row shows that the code
    // decides there and not the message. No value means that the rule has no text of its own for
    // that failure.
    const struct {
        std::function<void()> raise;
        std::optional<QString> english;
        std::optional<QString> greek;
    } cases[] = {
        {[] { throw InterestPdfDriveUnavailable(); },
         QStringLiteral("Could not read the PDF. Check that you are signed into the CV’s Google Drive account."),
         QStringLiteral("Δεν ήταν δυνατή η λήψη του PDF. Έλεγξε ότι έχεις συνδεθεί στο Google Drive με τον λογαριασμό του βιογραφικού.")},
        {[] { throw InterestCvUnavailable(); }, QStringLiteral("Sharing your CV or PDF requires a server update."),
         QStringLiteral("Η κοινοποίηση βιογραφικού ή PDF απαιτεί ενημέρωση του διακομιστή.")},
        {[] { throw CommunityFunctionError(QStringLiteral("not-found"), QStringLiteral("Post not found."), QString()); },
         QStringLiteral("This listing is no longer available."), QStringLiteral("Η αγγελία δεν είναι πλέον διαθέσιμη.")},
        {[] { throw CommunityFunctionError(QStringLiteral("failed-precondition"), QStringLiteral("x"), QString()); },
         QStringLiteral("You cannot express interest in your own listing."),
         QStringLiteral("Δεν μπορείς να δηλώσεις ενδιαφέρον στη δική σου αγγελία.")},
        {[] { throw CommunityFunctionError(QStringLiteral("invalid-argument"), QStringLiteral("Invalid phone number."), QString()); },
         QStringLiteral("Check your name, phone number or verified email and try again."),
         QStringLiteral("Έλεγξε το όνομα, το τηλέφωνο ή το επαληθευμένο email σου και δοκίμασε ξανά.")},
        {[] { throw CommunityFunctionError(QStringLiteral("resource-exhausted"), QStringLiteral("Slow down."), QString()); },
         std::nullopt, std::nullopt},
        {[] { throw StateError(QStringLiteral("Sign in first.")); }, std::nullopt, std::nullopt},
        {[] { throw std::runtime_error("transport"); }, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        try {
            c.raise();
            // Reached only if raise returns, which would otherwise let the case pass without a
            // single check.
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::exception& error) {
            EXPECT_EQ(interestFailureText(error, QStringLiteral("en")), c.english);
            EXPECT_EQ(interestFailureText(error, QStringLiteral("el")), c.greek);
        }
    }
}

TEST(CommunityInterestMemberRules, EachMemberShowsItsRowMarkAndContact)
{
    // A CV or PDF outranks a phone for the mark, and a phone outranks an email for both the mark
    // and the subtitle. A null entry counts as missing. Role is listed before the summary although
    // the JSON has them the other way round, so the order is the rule's own, and the unknown key
    // and the numeric years give no entry. A PDF without a uid still opens the contact but can't
    // be downloaded.
    const struct {
        const char* name;
        const char* member;
        int position;
        QString title;
        QString subtitle;
        InterestMemberMark mark;
        bool opens;
        bool download;
        QStringList cvLabels;
    } cases[] = {
        {"uid only, third",
         R"({"uid":"u3"})",
         3,
         QStringLiteral("Member 3"),
         QStringLiteral("No contact details"),
         InterestMemberMark::None,
         false,
         false,
         {}},
        {"e-mail only",
         R"({"uid":"u1","contact":{"name":"Ελένη","email":"e@example.com"}})",
         1,
         QStringLiteral("Ελένη"),
         QStringLiteral("e@example.com"),
         InterestMemberMark::Mail,
         true,
         false,
         {}},
        {"phone only",
         R"({"uid":"u1","contact":{"name":"P","phone":"+306912345678","email":null},"cv":null,"pdfName":null})",
         1,
         QStringLiteral("P"),
         QStringLiteral("+306912345678"),
         InterestMemberMark::Phone,
         true,
         false,
         {}},
        {"CV and phone",
         R"({"uid":"u2","contact":{"phone":"+306912345678","email":"b@example.com"},
                            "cv":{"summary":"Hi","odd":"x","role":"Chef","years":3}})",
         2,
         QStringLiteral("Member 2"),
         QStringLiteral("+306912345678"),
         InterestMemberMark::Document,
         true,
         false,
         {QStringLiteral("Role"), QStringLiteral("Professional summary")}},
        {"a PDF without uid",
         R"({"pdfName":"cv.pdf"})",
         1,
         QStringLiteral("Member 1"),
         QStringLiteral("No contact details"),
         InterestMemberMark::Document,
         true,
         false,
         {}},
        {"a PDF with uid",
         R"({"uid":"u","pdfName":"cv.pdf","cv":{}})",
         1,
         QStringLiteral("Member 1"),
         QStringLiteral("No contact details"),
         InterestMemberMark::Document,
         true,
         true,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The position counts from 1 and appears in the title only when the member has given no
        // name.
        const InterestMemberView view = interestMemberView(interestJson(c.member), c.position, QStringLiteral("en"));
        EXPECT_EQ(view.title, c.title);
        EXPECT_EQ(view.subtitle, c.subtitle);
        EXPECT_EQ(view.mark, c.mark);
        EXPECT_EQ(view.opensContact(), c.opens);
        EXPECT_EQ(view.canDownloadPdf(), c.download);
        QStringList labels;
        for (const auto& entry : view.cv)
            labels << entry.first;
        EXPECT_EQ(labels, c.cvLabels);
    }
    EXPECT_EQ(interestMemberView(interestJson(R"({"uid":"u"})"), 4, QStringLiteral("el")).title,
              QStringLiteral("Μέλος 4"));
}

TEST(CommunityInterestMemberRules, ContactLinksKeepTheValueInTheirPath)
{
    const struct {
        const char* member;
        QString scheme;
        QString path;
    } cases[] = {
        {R"({"contact":{"email":"a@b.c?attach=/etc/passwd&body=x"}})", QStringLiteral("mailto"),
         QStringLiteral("a@b.c?attach=/etc/passwd&body=x")},
        {R"({"contact":{"email":"a@b.c#frag"}})", QStringLiteral("mailto"), QStringLiteral("a@b.c#frag")},
        {R"({"contact":{"phone":"+306912345678","email":"a@b.c"}})", QStringLiteral("tel"),
         QStringLiteral("+306912345678")},
        {R"({"contact":{"phone":"+30 69?x=1"}})", QStringLiteral("tel"), QStringLiteral("+30 69?x=1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        const QUrl link = interestContactLink(interestMemberView(interestJson(c.member), 1, QStringLiteral("en")));
        EXPECT_EQ(link.scheme(), c.scheme);
        // Inside a path the ? and # are stored percent-encoded, so the path is decoded in full
        // before it is compared with the value sent.
        EXPECT_EQ(link.path(QUrl::FullyDecoded), c.path);
        EXPECT_FALSE(link.hasQuery());
        EXPECT_FALSE(link.hasFragment());
    }
    // With neither phone nor email there is nothing to link to, and the result is an invalid QUrl.
    EXPECT_FALSE(
        interestContactLink(interestMemberView(interestJson(R"({"uid":"u"})"), 1, QStringLiteral("en"))).isValid());
}

TEST(CommunityInterestMemberRules, ASentPdfNameIsMadeSafeForTheSaveDialog)
{
    // Only the part after the last slash or backslash is kept. A leading dot becomes an
    // underscore, and so does each character that Windows forbids in file names, while the device
    // name CON gets one in front. For ".pdf" the dot is replaced first, so the rest no longer
    // counts as an extension and a new one is added. Long names keep 86 characters, which with
    // ".pdf" makes 90.
    const struct {
        QString sent;
        QString suggested;
    } cases[] = {
        {QStringLiteral("Βιογραφικό.pdf"), QStringLiteral("Βιογραφικό.pdf")},
        {QStringLiteral("../../.bashrc"), QStringLiteral("_bashrc.pdf")},
        {QStringLiteral("C:\\Users\\x\\cv.PDF"), QStringLiteral("cv.pdf")},
        {QStringLiteral("a:b*c?d\"e<f>g|h.pdf"), QStringLiteral("a_b_c_d_e_f_g_h.pdf")},
        {QStringLiteral("CON.pdf"), QStringLiteral("_CON.pdf")},
        {QStringLiteral(".pdf"), QStringLiteral("_pdf.pdf")},
        {interestRepeated(QStringLiteral("x"), 200) + QStringLiteral(".pdf"),
         interestRepeated(QStringLiteral("x"), 86) + QStringLiteral(".pdf")},
        {interestRepeated(QStringLiteral("y"), 200),
         interestRepeated(QStringLiteral("y"), 86) + QStringLiteral(".pdf")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent.toStdString());
        EXPECT_EQ(interestPdfFileName(c.sent), c.suggested);
        // size() counts UTF-16 units, so this limit is stricter than the 90 code points allowed
        // for the display name.
        EXPECT_LE(interestPdfFileName(c.sent).size(), 90);
    }
}
