/*
 * Checks how raw JSON turns into what the notification centre displays: incidents into position,
 * map link and dial link, community events into listing tiles, and inbox states into the short
 * count on a tile. The functions under test are called directly with values built by the two
 * helpers, without a server or widgets. Most cases sit in tables that pair an input with the exact
 * text expected, including inputs of the wrong type or out of range.
 */
#include "app/dashboard/marivo_incident_view.h"
#include "app/dashboard/notification_inbox_sources.h"
#include "app/dashboard/notification_listings.h"
#include "tests/support/test_environment.h"

using namespace pelorin;

namespace {

// The values are passed as JsonValue so that a case can give a text, a number or null where
// another kind is expected. A null is still inserted under its key.
JsonValue centreIncident(JsonValue latitude, JsonValue longitude, JsonValue phone)
{
    JsonValue incident = JsonValue::object();
    incident.insert(QStringLiteral("id"), QStringLiteral("i1"));
    incident.insert(QStringLiteral("latitude"), std::move(latitude));
    incident.insert(QStringLiteral("longitude"), std::move(longitude));
    incident.insert(QStringLiteral("contactPhone"), std::move(phone));
    return incident;
}

JsonValue centreEvent(const char* type, JsonValue postTitle, bool read)
{
    JsonValue event = JsonValue::object();
    event.insert(QStringLiteral("id"), QStringLiteral("e1"));
    event.insert(QStringLiteral("type"), QString::fromLatin1(type));
    event.insert(QStringLiteral("postTitle"), std::move(postTitle));
    event.insert(QStringLiteral("read"), read);
    return event;
}

using NotificationCentreRulesTest = test::TestEnvironment;

} // namespace

TEST_F(NotificationCentreRulesTest, AnIncidentOffersOnlyUsablePositionsAndNumbers)
{
    // The position text has six decimals, while the map link keeps the number as it was sent, so
    // 90 and -180.0 stay so. For the phone, 00 becomes a plus, and a Greek mobile without a
    // country code gains +30. Five digits, or a number that is not text, give no link. Latitude 90
    // and longitude -180 still count as valid, 91 and 180.5 do not.
    const struct {
        const char* label;
        JsonValue latitude, longitude, phone;
        const char* position; // "" for none
        const char* mapUrl;
        const char* dialUrl;
    } cases[] = {
        {"a position and a Greek mobile", 37.9421, 23.6465, "69 1234 5678", "GPS: 37.942100, 23.646500",
         "https://www.google.com/maps/search/?api=1&query=37.9421,23.6465", "tel:+306912345678"},
        {"the edges of the globe", 90, -180.0, "0030 210 123 4567", "GPS: 90.000000, -180.000000",
         "https://www.google.com/maps/search/?api=1&query=90,-180.0", "tel:+302101234567"},
        {"latitude beyond the pole", 91.0, 23.6, "12345", "", "", ""},
        {"longitude as text", 37.9, "23.6", JsonValue(), "", "", ""},
        {"longitude beyond the date line", 37.9, 180.5, 306912345678LL, "", "", ""},
        {"no position at all", JsonValue(), JsonValue(), "+44 20 7946 0000", "", "", "tel:+442079460000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const MarivoIncidentView view = marivoIncidentView(centreIncident(c.latitude, c.longitude, c.phone));
        // A missing position is read as an empty text, which matches the "" in the table. An empty
        // link likewise prints as an empty text.
        EXPECT_EQ(view.position.value_or(QString()), QString::fromLatin1(c.position));
        EXPECT_EQ(view.mapUrl.toString(QUrl::FullyEncoded), QString::fromLatin1(c.mapUrl));
        EXPECT_EQ(view.dialUrl.toString(QUrl::FullyEncoded), QString::fromLatin1(c.dialUrl));
        // The number and its link come together: a phone that cannot be dialled is not offered as
        // a number either.
        EXPECT_EQ(view.phone.has_value(), view.dialUrl.isValid());
    }
}

TEST_F(NotificationCentreRulesTest, IncidentTextsAreShownAsSent)
{
    JsonValue incident = centreIncident(JsonValue(), JsonValue(), JsonValue());
    // Without a name the view falls back to "Marivo", and missing details give an empty text.
    EXPECT_EQ(marivoIncidentView(incident).boatName, QStringLiteral("Marivo"));
    EXPECT_EQ(marivoIncidentView(incident).details, QString());
    EXPECT_FALSE(marivoIncidentView(incident).urgent);
    // Markup must come through unchanged, neither escaped nor stripped, so whatever displays these
    // texts has to treat them as plain text.
    incident.insert(QStringLiteral("boatName"), QStringLiteral("<b>Αύρα</b>"));
    incident.insert(QStringLiteral("details"), QStringLiteral("tel:+30 & <i>water</i>"));
    EXPECT_EQ(marivoIncidentView(incident).boatName, QStringLiteral("<b>Αύρα</b>"));
    EXPECT_EQ(marivoIncidentView(incident).details, QStringLiteral("tel:+30 & <i>water</i>"));
}

TEST_F(NotificationCentreRulesTest, ListingTilesByKind)
{
    // A title of blanks counts as missing and gives way to the invitation to open the members, but
    // a real title keeps its outer spaces, as "  Skipper  " shows. An interest changes its sign
    // once read, from PersonAdd to Person.
    const struct {
        JsonValue event;
        const char* language;
        const char* title;
        const char* subtitle;
        ListingSign sign;
        bool unread;
    } cases[] = {
        {centreEvent("newJob", "Deckhand <b>wanted</b>", false), "en", "New job listing", "Deckhand <b>wanted</b>",
         ListingSign::Work, true},
        {centreEvent("newJob", "   ", true), "en", "New job listing", "View interested members", ListingSign::Work,
         false},
        {centreEvent("newCandidate", JsonValue(), false), "el", "Νέο μέλος αναζητά εργασία", "Άνοιγμα ενδιαφερομένων",
         ListingSign::PersonSearch, true},
        {centreEvent("newListing", "  Skipper  ", false), "en", "New community post", "  Skipper  ", ListingSign::Forum,
         true},
        {centreEvent("interest", "Cook", false), "el", "Νέο ενδιαφέρον για αγγελία", "Cook", ListingSign::PersonAdd,
         true},
        {centreEvent("interest", "Cook", true), "en", "New listing interest", "Cook", ListingSign::Person, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const ListingTile tile = listingTile(c.event, QString::fromLatin1(c.language));
        EXPECT_EQ(tile.title, QString::fromUtf8(c.title));
        EXPECT_EQ(tile.subtitle, QString::fromUtf8(c.subtitle));
        EXPECT_EQ(tile.sign, c.sign);
        EXPECT_EQ(tile.unread, c.unread);
    }
    // A kind that is not listed, such as a message, must be filtered by this check before tiles
    // are made or counted.
    EXPECT_TRUE(isListedNotification(centreEvent("newCandidate", JsonValue(), false)));
    EXPECT_FALSE(isListedNotification(centreEvent("message", JsonValue(), false)));
}

TEST_F(NotificationCentreRulesTest, TileCounts)
{
    // A new list is neither ready nor failed, so it shows the ellipsis and not a zero that would
    // claim it is empty.
    InboxList list;
    EXPECT_EQ(inboxCountText(list), QStringLiteral("…"));
    list.state = InboxList::State::Failed;
    EXPECT_EQ(inboxCountText(list), QStringLiteral("!"));
    list.state = InboxList::State::Ready;
    EXPECT_EQ(inboxCountText(list), QStringLiteral("0"));
    list.items.resize(3);
    EXPECT_EQ(inboxCountText(list), QStringLiteral("3"));
    // The plus marks a count that may be too low because some requests did not load. It stays on a
    // zero, so 0+ differs from a certain 0.
    EXPECT_EQ(marivoCountText(3, true), QStringLiteral("3+"));
    EXPECT_EQ(marivoCountText(0, true), QStringLiteral("0+"));
    EXPECT_EQ(marivoCountText(2, false), QStringLiteral("2"));
}
