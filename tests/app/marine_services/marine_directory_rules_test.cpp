/*
 * Pins down the rules behind the marine directory with plain JSON values, without a server or any
 * widgets. Entries built by mapOf go through the visibility filters, and idsOf reduces the result
 * to ids so that both choice and order are compared. Others are turned into a form, changed and
 * turned back into an item, which shows what a save would carry. The remaining tables cover
 * stepping through advertisements, reading priorities and choosing which addresses may be opened.
 */
#include "app/marine_services/marine_ads_rules.h"
#include "app/marine_services/marine_directory_values.h"
#include "app/marine_services/marine_public_service_rules.h"

#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// Members go in one by one in the order written; plain strings, numbers and booleans convert to
// JsonValue.
JsonValue mapOf(std::initializer_list<std::pair<const char*, JsonValue>> members)
{
    JsonValue value = JsonValue::object();
    for (const auto& [key, item] : members)
        value.insert(QString::fromUtf8(key), item);
    return value;
}

QStringList idsOf(const std::vector<JsonValue>& items)
{
    QStringList out;
    for (const JsonValue& item : items)
        out << marineMemberText(item, QStringLiteral("id"));
    return out;
}

} // namespace

TEST(MarineAdsRules, EachPlacementShowsTheAdvertisementsFlaggedForIt)
{
    // Each entry isolates one rule. The one without "active" is hidden from users but listed for
    // an administrator, and the one whose flag is the text "true" is shown to nobody, since only a
    // real boolean counts.
    const std::vector<JsonValue> ads = {
        mapOf({{"id", "services"}, {"inServices", true}, {"active", true}}),
        mapOf({{"id", "community"}, {"inCommunity", true}, {"active", true}}),
        mapOf({{"id", "featured"}, {"featured", true}, {"active", true}}),
        mapOf({{"id", "inactive"}, {"inServices", true}, {"inCommunity", true}, {"featured", true}, {"active", false}}),
        mapOf({{"id", "no state"}, {"inServices", true}}),
        mapOf({{"id", "text flag"}, {"inServices", "true"}, {"active", true}}),
        mapOf(
            {{"id", "everywhere"}, {"inServices", true}, {"inCommunity", true}, {"featured", true}, {"active", true}}),
    };
    // A placement that is neither "services" nor "featured" falls back to the community flag, as
    // "board" and the empty text show. Being an administrator lifts the demand for "active" but
    // not the one for the placement's flag.
    const struct {
        const char* placement;
        bool administrator;
        QStringList shown;
    } cases[] = {
        {"services", false, {"services", "everywhere"}},
        {"services", true, {"services", "inactive", "no state", "everywhere"}},
        {"featured", false, {"featured", "everywhere"}},
        {"community", false, {"community", "everywhere"}},
        {"board", false, {"community", "everywhere"}},
        {"", true, {"community", "inactive", "everywhere"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(idsOf(visibleMarineAds(ads, QString::fromUtf8(c.placement), c.administrator)), c.shown)
            << c.placement << " " << c.administrator;
}

TEST(MarineAdsRules, StepsWrapAroundAndPriorityIsAWholeNumberElseZero)
{
    // The index wraps both ways: 2 + 1 in a list of 3 gives 0, and 0 - 1 gives 2. An index already
    // past the end also lands inside, 5 + 1 = 6 giving 0, and an empty list gives 0.
    const struct {
        int index, step, count, expected;
    } steps[] = {{0, 1, 3, 1}, {2, 1, 3, 0}, {0, -1, 3, 2}, {1, -1, 3, 0}, {5, 1, 3, 0}, {0, 1, 0, 0}};
    for (const auto& s : steps)
        EXPECT_EQ(steppedMarineAdIndex(s.index, s.step, s.count), s.expected)
            << s.index << " " << s.step << " " << s.count;

    // Text that is not a whole number counts as 0 rather than being cut short, so "7.5" is 0 and
    // not 7. A leading space is tolerated and a minus sign is kept.
    const struct {
        const char* text;
        qint64 expected;
    } priorities[] = {{"high", 0}, {"", 0}, {"42", 42}, {"-3", -3}, {"7.5", 0}, {" 12", 12}, {"250", 250}};
    for (const auto& p : priorities)
        EXPECT_EQ(marineAdPriority(QString::fromUtf8(p.text)), p.expected) << p.text;
    EXPECT_EQ(marineAdDateText(QDate(2031, 3, 4)), QStringLiteral("2031-03-04"));
}

TEST(MarineAdsRules, TheSavedItemCarriesTheFormAsHeldWithTheIdFirstWhenEditing)
{
    const MarineAdForm fresh = marineAdForm(std::nullopt);
    EXPECT_EQ(fresh.priority, QStringLiteral("0"));
    EXPECT_TRUE(fresh.active);
    EXPECT_FALSE(fresh.id);
    // A new advertisement has no id member at all, so "title" comes first.
    EXPECT_EQ(marineAdItem(fresh).keys().first(), QStringLiteral("title"));

    // The stored entry mixes good and odd values: a title with outer spaces, a number for the
    // priority, a text where a boolean belongs, and no "active".
    const JsonValue stored = mapOf({{"id", "ad-7"},
                                    {"title", " Yard "},
                                    {"imageUrl", "https://cdn.example.com/a.jpg"},
                                    {"driveFileId", "f-1"},
                                    {"priority", 12},
                                    {"featured", true},
                                    {"inServices", "yes"}});
    MarineAdForm form = marineAdForm(stored);
    // The form and the list treat a missing "active" differently: the form opens with it on, while
    // visibleMarineAds hides such an entry from users.
    EXPECT_TRUE(form.active); // missing means on
    EXPECT_FALSE(form.inServices);
    form.priority = QStringLiteral("high");
    const JsonValue item = marineAdItem(form);
    // The comparison covers the order of the keys as well as their presence, so a new form field
    // has to be added here in its place.
    EXPECT_EQ(
        item.keys(),
        (QStringList{"id", "title", "description", "category", "region", "phone", "website", "imageUrl", "driveFileId",
                     "startsAt", "endsAt", "priority", "inServices", "inCommunity", "featured", "active"}));
    EXPECT_EQ(item.value(QStringLiteral("id")).toString(), QStringLiteral("ad-7"));
    // Texts are saved as held, outer spaces included.
    EXPECT_EQ(item.value(QStringLiteral("title")).toString(), QStringLiteral(" Yard "));
    EXPECT_EQ(item.value(QStringLiteral("imageUrl")).toString(), QStringLiteral("https://cdn.example.com/a.jpg"));
    EXPECT_EQ(item.value(QStringLiteral("driveFileId")).toString(), QStringLiteral("f-1"));
    // The priority is typed as text but saved as a number, and "high" becomes 0 instead of
    // stopping the save.
    EXPECT_TRUE(item.value(QStringLiteral("priority")).isInteger());
    EXPECT_EQ(item.value(QStringLiteral("priority")).toInt(), 0);
    EXPECT_TRUE(item.value(QStringLiteral("featured")).toBool());
    EXPECT_FALSE(marineAdForm(mapOf({{"active", false}})).active);
}

TEST(MarinePublicServiceRules, TheFormKeepsTextsAsTypedAndPublishedUnlessFalse)
{
    EXPECT_EQ(marinePublicServiceItem(marinePublicServiceForm(std::nullopt)).keys(),
              (QStringList{"name", "category", "region", "city", "address", "phone", "email", "website", "vhf",
                           "description", "active"}));
    // Only the boolean false unpublishes an entry in the form; a missing member and the text
    // "false" both leave it published.
    const struct {
        const char* label;
        JsonValue entry;
        bool published;
    } cases[] = {
        {"missing", mapOf({{"id", "a"}}), true},
        {"true", mapOf({{"id", "a"}, {"active", true}}), true},
        {"false", mapOf({{"id", "a"}, {"active", false}}), false},
        {"text false", mapOf({{"id", "a"}, {"active", "false"}}), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(marinePublicServiceForm(c.entry).active, c.published) << c.label;

    MarinePublicServiceForm form = marinePublicServiceForm(mapOf({{"id", "s-1"}, {"name", "Marina"}, {"vhf", 12}}));
    // The texts are held by position in the key order listed above, counted from 0: "name" is 0
    // and "vhf" is 8. Moving a field shifts these indexes.
    EXPECT_EQ(form.texts[8], QStringLiteral("12")); // a number in its text form
    form.texts[0] = QStringLiteral("  Marina Zea ");
    const JsonValue item = marinePublicServiceItem(form);
    EXPECT_EQ(item.keys().first(), QStringLiteral("id"));
    EXPECT_EQ(item.value(QStringLiteral("name")).toString(), QStringLiteral("  Marina Zea "));

    const std::vector<JsonValue> entries = {mapOf({{"id", "on"}, {"active", true}}),
                                            mapOf({{"id", "off"}, {"active", false}}), mapOf({{"id", "unset"}})};
    // Users see only entries whose "active" is true, so the unset one is left out here although
    // its form would open as published. Administrators get all three in their stored order.
    EXPECT_EQ(idsOf(visibleMarinePublicServices(entries, false)), QStringList{"on"});
    EXPECT_EQ(idsOf(visibleMarinePublicServices(entries, true)), (QStringList{"on", "off", "unset"}));
}

TEST(MarineDirectoryValues, OnlyTheAllowedSchemesAreOpened)
{
    // The caller names the schemes it allows. They are compared without regard to case, so "TEL:"
    // opens, and telephone numbers may hold spaces and brackets. Plain http is refused because
    // only https is in the list.
    const QStringList ads = {QStringLiteral("https"), QStringLiteral("tel")};
    const struct {
        const char* address;
        bool opens;
    } cases[] = {
        {"https://example.com/a", true},
        {"tel:+30 210 000", true},
        {"tel:+30 (210) 42 80", true},
        {"TEL:123", true},
        {"http://example.com", false},
        {"mailto:a@example.com", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"", false},
        {"no scheme", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(openableMarineAddress(QString::fromUtf8(c.address), ads).has_value(), c.opens) << c.address;
}
