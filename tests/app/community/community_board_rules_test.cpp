/*
 * Checks the rules that turn posts, events and accounts into what the community board displays:
 * its title, the unread count, the labelled fields of a work profile, the contents of cards and
 * the member's own photo address. Each rule is called directly with small JSON inputs or a filled
 * account, and its result is compared with the expected text in Greek or English. The tests share
 * no state and can run in any order.
 */
#include "app/community/community_board_rules.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

JsonValue boardPost(const char* json)
{
    return JsonValue::parse(QByteArray(json));
}

// Joins the fields in the order they come, so one comparison covers labels, values, order and
// repeated labels.
QString fieldsText(const WorkProfileFields& fields)
{
    QStringList parts;
    for (const auto& [label, value] : fields)
        parts << label + QStringLiteral("=") + value;
    return parts.join(QStringLiteral(" | "));
}

} // namespace

TEST(CommunityBoardRulesTest, TheTitleFollowsJobsModeAndTheSeekingWorkFlag)
{
    struct Case {
        bool jobsMode;
        std::optional<bool> seekingWork;
        const char* greek;
        const char* english;
    };
    // Outside jobs mode the seeking-work flag has no effect: set or not, the title stays the
    // general one. Within it, an unset flag has a title of its own and is not treated as false.
    const Case cases[] = {
        {true, true, "Μέλη που αναζητούν εργασία", "Crew seeking work"},
        {true, false, "Θέσεις εργασίας", "Crew job openings"},
        {true, std::nullopt, "Εύρεση Πληρώματος", "Find Crew"},
        {false, true, "Αγγελίες & Συζητήσεις", "Listings & Discussions"},
        {false, std::nullopt, "Αγγελίες & Συζητήσεις", "Listings & Discussions"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(communityBoardTitle(c.jobsMode, c.seekingWork, QStringLiteral("el")), QString::fromUtf8(c.greek));
        EXPECT_EQ(communityBoardTitle(c.jobsMode, c.seekingWork, QStringLiteral("en")), QString::fromUtf8(c.english));
    }
}

TEST(CommunityBoardRulesTest, OnlyTheFourCountedTypesCountAndOnlyABooleanTrueIsRead)
{
    // Five of the seven events are kept; "invite" and the event without a type are dropped. Of
    // those five only the interest event has a boolean true, so four are unread. A missing flag,
    // the string "true" and the number 1 all count as unread.
    const std::vector<JsonValue> events{
        boardPost(R"({"type":"newJob","read":false})"),
        boardPost(R"({"type":"newCandidate"})"),
        boardPost(R"({"type":"newListing","read":"true"})"),
        boardPost(R"({"type":"interest","read":true})"),
        boardPost(R"({"type":"invite","read":false})"),
        boardPost(R"({"type":"newJob","read":1})"),
        boardPost(R"({"read":false})"),
    };
    const std::vector<JsonValue> counted = communityBoardEvents(events);
    // Has to stop the test when it fails, because the next line reads the element at index 3.
    // Finding the interest event there shows that the dropped events leave the order unchanged.
    ASSERT_EQ(counted.size(), 5u);
    EXPECT_EQ(counted[3].value(QStringLiteral("type")).toString(), QStringLiteral("interest"));
    EXPECT_EQ(unreadCommunityEvents(counted), 4);
    EXPECT_EQ(unreadCommunityEvents({}), 0);
}

TEST(CommunityBoardRulesTest, WorkProfileFieldsSplitTheBodyIntoItsLabelledLines)
{
    struct Case {
        const char* body;
        const char* fields;
    };
    // The description comes last and is present even when empty, so a caller can rely on finding
    // it. In the third case the languages line comes first and again later: the later value
    // replaces the earlier one, but the field stays ahead of the area.
    const Case cases[] = {
        // The area keeps everything after its first ": ", trimmed.
        {"Περιοχή:  Πάρος: Νάουσα \nΣκάφος: Ιστιοφόρο", "Περιοχή=Πάρος: Νάουσα | Σκάφος=Ιστιοφόρο | Περιγραφή="},
        // Unknown labels, a line opening with ": " and blank lines stay in the description as typed.
        {"Χρώμα: μπλε\n: αρχή\n  εσοχή\n\nΤέλος", "Περιγραφή=Χρώμα: μπλε\n: αρχή\n  εσοχή\n\nΤέλος"},
        // The marker and the availability line are dropped; a repeated label keeps its first place.
        {"Αγγελία: Αναζητώ εργασία\nΓλώσσες: Αγγλικά\nΔημόσιες διαθέσιμες ημέρες: 2025-06-01:AAB\nΠεριοχή: Σύρος\nΓλώσσες: Ιταλικά\nΚαλή διάθεση",
         "Γλώσσες=Ιταλικά | Περιοχή=Σύρος | Περιγραφή=Καλή διάθεση"},
        // The label must match exactly, before the first ": ".
        {"περιοχή: Σύρος\nΠεριοχή:Σύρος", "Περιγραφή=περιοχή: Σύρος\nΠεριοχή:Σύρος"},
        {"", "Περιγραφή="},
    };
    for (const Case& c : cases) {
        // The post has a body and no category, so the split depends on the text alone.
        JsonValue post = JsonValue::object();
        post.insert(QStringLiteral("body"), QString::fromUtf8(c.body));
        EXPECT_EQ(fieldsText(workProfileFields(post)), QString::fromUtf8(c.fields)) << c.body;
    }
}

TEST(CommunityBoardRulesTest, ThePublishedCardShowsWhatThePostAndTheModeGive)
{
    // Stands in for a missing photo on the member's own posts and must not appear on anyone
    // else's.
    const QString own = QStringLiteral("https://photos.test/me.png");
    // In a raw string the \n stays as two characters, and the JSON parser turns it into the line
    // break that separates the body's lines.
    const char* seeking
        = R"({"category":"crew","specialty":"chef","title":"Μάγειρας διαθέσιμος","body":"Αγγελία: Αναζητώ εργασία\nΠεριοχή: Κυκλάδες\nΔημόσιες διαθέσιμες ημέρες: 2025-06-01:AA\nΕμπειρία 5 ετών","authorName":"Ελένη"})";
    struct Case {
        const char* name;
        const char* post;
        bool shortProfile;
        const char* language;
        PublishedCardContent card;
    };
    // The short profile fills specialty and area and leaves the body empty; the full card does the
    // reverse and drops just the availability line from the body. A specialty that the tables lack
    // is shown as written, while an unknown or missing category becomes general discussion. The
    // member's own photo replaces a blank address but not an unusable one, so an http address on
    // an own post gives no picture. The second spelling of the photo key is read only when the
    // first is absent, and an empty value counts as present.
    const Case cases[] = {
        {"jobs mode, member seeking work",
         seeking,
         true,
         "en",
         {"Find crew", "Μάγειρας διαθέσιμος", true, "Chef", "Κυκλάδες", "", "Ελένη", ""}},
        {"the same post outside jobs mode",
         seeking,
         false,
         "el",
         {"Εύρεση πληρώματος", "Μάγειρας διαθέσιμος", false, "", "",
          "Αγγελία: Αναζητώ εργασία\nΠεριοχή: Κυκλάδες\nΕμπειρία 5 ετών", "Ελένη", ""}},
        {"a specialty the tables lack, no area",
         R"({"category":"crew","specialty":"navigator-x","body":"Αγγελία: Αναζητώ εργασία"})",
         true,
         "en",
         {"Find crew", "", true, "navigator-x", "", "", "Member", ""}},
        {"no author, unknown category",
         R"({"category":"boats","title":"T","body":"B"})",
         false,
         "el",
         {"Γενική συζήτηση", "T", false, "", "", "B", "Μέλος", ""}},
        {"own post without photo",
         R"({"category":"discussion","isMine":true,"authorPhotoUrl":"  "})",
         false,
         "en",
         {"General discussion", "", false, "", "", "", "Member", own}},
        {"another member's post without photo",
         R"({"category":"discussion","isMine":false})",
         false,
         "en",
         {"General discussion", "", false, "", "", "", "Member", ""}},
        {"an https photo, trimmed",
         R"({"authorPhotoUrl":" https://photos.test/a.png ","isMine":true})",
         false,
         "en",
         {"General discussion", "", false, "", "", "", "Member", "https://photos.test/a.png"}},
        {"http photo",
         R"({"authorPhotoUrl":"http://photos.test/a.png","isMine":true})",
         false,
         "en",
         {"General discussion", "", false, "", "", "", "Member", ""}},
        {"data photo",
         R"({"authorPhotoUrl":"data:image/png;base64,AAAA"})",
         false,
         "en",
         {"General discussion", "", false, "", "", "", "Member", ""}},
        {"the other spelling only when the first is missing",
         R"({"authorPhotoURL":"https://photos.test/b.png"})",
         false,
         "en",
         {"General discussion", "", false, "", "", "", "Member", "https://photos.test/b.png"}},
        {"the first spelling wins even when empty",
         R"({"authorPhotoUrl":"","authorPhotoURL":"https://photos.test/b.png"})",
         false,
         "en",
         {"General discussion", "", false, "", "", "", "Member", ""}},
        {"markup stays as text",
         R"({"title":"<b>x</b>","body":"<img src=x>","authorName":"<i>A</i>"})",
         false,
         "en",
         {"General discussion", "<b>x</b>", false, "", "", "<img src=x>", "<i>A</i>", ""}},
    };
    for (const Case& c : cases) {
        const PublishedCardContent card = publishedCardContent(boardPost(c.post), c.shortProfile, own,
                                                               QString::fromUtf8(c.language));
        // Prints the separate fields because a failed comparison of the whole card would not show
        // which one differs.
        EXPECT_EQ(card, c.card) << c.name << ": " << card.category.toStdString() << " / "
                                << card.specialty.toStdString() << " / " << card.area.toStdString() << " / "
                                << card.body.toStdString() << " / " << card.author.toStdString() << " / "
                                << card.avatarAddress.toStdString();
    }
    // The availability line stands first here and is still removed, while the marker line after it
    // stays, as on a full published card.
    const DraftCardContent draft = draftCardContent(
        boardPost(
            R"({"category":"technical","title":"Ηλεκτρολόγος","body":"Δημόσιες διαθέσιμες ημέρες: x\nΑγγελία: Αναζητώ εργασία\nΚείμενο"})"),
        QStringLiteral("en"));
    EXPECT_EQ(draft, (DraftCardContent{"Technical help", "Ηλεκτρολόγος", "Αγγελία: Αναζητώ εργασία\nΚείμενο"}));
}

TEST(CommunityBoardRulesTest, TheOwnPhotoIsTheAccountsElseItsFirstGoogleEntrys)
{
    CloudUser user;
    user.uid = QStringLiteral("u1");
    // The password entry has a usable address and comes first, yet it is passed over because of
    // its provider. The first Google entry is blank after trimming, so the search goes on to the
    // second, whose address is returned without its spaces.
    user.providers = {{QStringLiteral("password"), {}, {}, {}, QStringLiteral("https://other.test/p.png")},
                      {QStringLiteral("google.com"), {}, {}, {}, QStringLiteral("  ")},
                      {QStringLiteral("google.com"), {}, {}, {}, QStringLiteral(" https://google.test/g.png ")}};
    EXPECT_EQ(ownPhotoAddress(user), QStringLiteral("https://google.test/g.png"));
    // Once the account has its own address, the provider entries no longer matter, although they
    // are still there.
    user.photoUrl = QStringLiteral(" https://own.test/o.png");
    EXPECT_EQ(ownPhotoAddress(user), QStringLiteral("https://own.test/o.png"));
    // Without an account the result is an empty string, so callers need no separate case for it.
    EXPECT_EQ(ownPhotoAddress(std::nullopt), QString());
}
