/*
 * Checks how communityNotificationRow turns one event object and a language code into the row
 * shown for it, without a server, a page or a widget. The events are written as JSON text and
 * parsed by a local helper, so a case can leave a key out or give it a value of the wrong type.
 * The first test runs a table over the visible parts and the tap target; the second checks the
 * values a tap needs afterwards. No state passes from one case to the next.
 */
#include "app/community/community_notification_rows.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

JsonValue notificationEvent(const char* json)
{
    return JsonValue::parse(QByteArray(json));
}

} // namespace

// The type alone picks the sign, and with the language it picks the title. The subtitle comes from
// the post title, except for interest, where it comes from the read flag. The target needs type
// and post together: newJob with postId "p" gives Publication, interest with "p" gives
// InterestedMembers, and both give Nothing without a usable postId.
TEST(CommunityNotificationRowsTest, EachTypeGetsItsSignTitleAndSubtitleAndOnlyANamedPostOpens)
{
    using Sign = CommunityNotificationSign;
    using Target = CommunityNotificationTarget;
    // Titles and subtitles are UTF-8 literals, since the Greek ones do not fit Latin-1. An empty
    // subtitle means the row must have none.
    const struct {
        const char* event;
        const char* language;
        Sign sign;
        const char* title;
        const char* subtitle;
        Target target;
    } cases[] = {
        {R"({"id":"1","type":"newJob","postId":"p","postTitle":"Deckhand","read":false})", "en", Sign::Work,
         "New job listing", "Deckhand", Target::Publication},
        {R"({"id":"1","type":"newJob","postId":"p","postTitle":"Ναύτης"})", "el", Sign::Work, "Νέα θέση εργασίας",
         "Ναύτης", Target::Publication},
        {R"({"id":"1","type":"newCandidate","postId":"p","postTitle":"Chef","read":true})", "en", Sign::PersonSearch,
         "New member seeking work", "Chef", Target::Publication},
        {R"({"id":"1","type":"newCandidate","postId":"p","postTitle":"Chef"})", "el", Sign::PersonSearch,
         "Νέο μέλος αναζητά εργασία", "Chef", Target::Publication},
        {R"({"id":"1","type":"newListing","postId":"p","postTitle":"<i>x</i>"})", "en", Sign::Discussion,
         "New community post", "<i>x</i>", Target::Publication},
        {R"({"id":"1","type":"newListing","postId":"p"})", "el", Sign::Discussion, "Νέα δημοσίευση", "",
         Target::Publication},
        // A title that is not text shows nothing.
        {R"({"id":"1","type":"newListing","postId":"p","postTitle":7})", "en", Sign::Discussion, "New community post",
         "", Target::Publication},
        // Interest says whether it was read, whatever the post's title; only the boolean true is read.
        {R"({"id":"1","type":"interest","postId":"p","postTitle":"Mine","read":true})", "en", Sign::PersonAdded,
         "New interest", "Read", Target::InterestedMembers},
        {R"({"id":"1","type":"interest","postId":"p","postTitle":"Mine","read":"true"})", "en", Sign::PersonAdded,
         "New interest", "New", Target::InterestedMembers},
        {R"({"id":"1","type":"interest","postId":"p","read":true})", "el", Sign::PersonAdded, "Νέο ενδιαφέρον",
         "Διαβάστηκε", Target::InterestedMembers},
        {R"({"id":"1","type":"interest","postId":"p"})", "el", Sign::PersonAdded, "Νέο ενδιαφέρον", "Νέο",
         Target::InterestedMembers},
        // Without a post (missing, empty or not text) a tap only marks the event read.
        {R"({"id":"1","type":"newJob","postTitle":"Deckhand"})", "en", Sign::Work, "New job listing", "Deckhand",
         Target::Nothing},
        {R"({"id":"1","type":"newCandidate","postId":"","postTitle":"Chef"})", "en", Sign::PersonSearch,
         "New member seeking work", "Chef", Target::Nothing},
        {R"({"id":"1","type":"interest","postId":null})", "en", Sign::PersonAdded, "New interest", "New",
         Target::Nothing},
        {R"({"id":"1","type":"newListing","postId":12})", "en", Sign::Discussion, "New community post", "",
         Target::Nothing},
    };
    for (const auto& c : cases) {
        // EXPECT lets the loop go on after a mismatch, so the trace is what tells which event and
        // language failed.
        SCOPED_TRACE(std::string(c.event) + " " + c.language);
        const CommunityNotificationRow row = communityNotificationRow(notificationEvent(c.event),
                                                                      QString::fromLatin1(c.language));
        EXPECT_EQ(row.sign, c.sign);
        EXPECT_EQ(row.title, QString::fromUtf8(c.title));
        // Compared as plain text: the title written with italic tags must come back with them,
        // neither stripped nor escaped.
        EXPECT_EQ(row.subtitle, QString::fromUtf8(c.subtitle));
        EXPECT_EQ(row.target, c.target);
    }
}

// The row must carry what a tap uses later: the event id names the event to mark read, and the
// post id and type say what to open.
TEST(CommunityNotificationRowsTest, TheRowKeepsTheEventIdTypeAndPostToActOn)
{
    const CommunityNotificationRow row = communityNotificationRow(
        notificationEvent(R"({"id":"ev-9","type":"newCandidate","postId":"post-3","postTitle":"Chef"})"),
        QStringLiteral("en"));
    EXPECT_EQ(row.eventId, QStringLiteral("ev-9"));
    EXPECT_EQ(row.type, QStringLiteral("newCandidate"));
    EXPECT_EQ(row.postId, QStringLiteral("post-3"));
    // An id that is not text marks nothing the server knows; it is sent empty.
    EXPECT_TRUE(communityNotificationRow(notificationEvent(R"({"id":4,"type":"newJob"})"), QStringLiteral("en"))
                    .eventId.isEmpty());
}
