/*
 * Follows a personal VHF channel from the entry form through the search and its JSON form to
 * storage for each account. The form tests check the input before they build a channel from it.
 * The storage tests work on real preferences inside the test environment, with an empty account
 * name for the signed-out state, and check that changes made while signed out move to the first
 * account that adopts them and to no other.
 */
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/nautical_reference/vhf_channel.h"
#include "app/nautical_reference/vhf_channel_storage.h"
#include "tests/support/test_environment.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace pelorin;

namespace {

// The arguments are read as UTF-8. The sixth member stays empty and the last one marks the channel
// as personal.
VhfChannel personalVhfChannel(const char* id, const char* name, const char* area, const char* channel, const char* note)
{
    return {QString::fromUtf8(id),
            QString::fromUtf8(name),
            QString::fromUtf8(area),
            QString::fromUtf8(channel),
            QString::fromUtf8(note),
            QString(),
            true};
}

// One "channel name" text for each entry, such as "9 Zea marina", in the given order, so order is
// compared as well as content.
QStringList vhfNames(const std::vector<VhfChannel>& channels)
{
    QStringList names;
    for (const VhfChannel& channel : channels)
        names.append(channel.channel + QLatin1Char(' ') + channel.name);
    return names;
}

} // namespace

TEST(VhfChannelFormTest, OnlyAWholeChannelFromOneTo88AndANameAreAccepted)
{
    const struct {
        const char* channel;
        bool accepted;
        const char* stored;
    } cases[] = {
        {"0", false, ""},       {"89", false, ""},   {"abc", false, ""},
        {"", false, ""},        {"0x59", false, ""}, {"-5", false, ""},
        {"5.0", false, ""},     {"0x", false, ""},   {"99999999999999999999", false, ""},
        {"88", true, "88"},     {" 5 ", true, "5"},  {"+5", true, "+5"},
        {"0x10", true, "0x10"}, {"1", true, "1"},    {"016", true, "016"},
    };
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1780315200123, Qt::UTC);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        const VhfChannelForm form{QStringLiteral(" Zea marina "), QStringLiteral(" Piraeus "),
                                  QString::fromUtf8(c.channel), QStringLiteral(" call first ")};
        const VhfChannelFormErrors errors = checkVhfChannelForm(form, QStringLiteral("en"));
        EXPECT_FALSE(errors.name);
        // value_or turns a missing error into an empty string, so accepted and refused input go
        // through one comparison.
        EXPECT_EQ(errors.channel.value_or(QString()), c.accepted ? QString() : QStringLiteral("Enter a valid channel"));
        if (c.accepted) {
            const VhfChannel channel = newVhfChannel(form, now);
            EXPECT_EQ(channel.channel, QString::fromUtf8(c.stored));
            EXPECT_EQ(channel.name, QStringLiteral("Zea marina"));
            EXPECT_EQ(channel.area, QStringLiteral("Piraeus"));
            EXPECT_EQ(channel.note, QStringLiteral("call first"));
            // The id is the creation time in milliseconds with three zeros added, which makes it a
            // count of microseconds: 1780315200123 becomes 1780315200123000.
            EXPECT_EQ(channel.id, QStringLiteral("1780315200123000"));
            EXPECT_TRUE(channel.custom);
        }
    }
    // The two fields are judged separately: a name of spaces fails while channel 12 passes. The
    // Greek form below has both wrong and must report both.
    const VhfChannelFormErrors blank = checkVhfChannelForm({QStringLiteral("   "), {}, QStringLiteral("12"), {}},
                                                           QStringLiteral("en"));
    EXPECT_EQ(blank.name.value_or(QString()), QStringLiteral("Enter a name"));
    EXPECT_FALSE(blank.channel);
    const VhfChannelFormErrors greek = checkVhfChannelForm({{}, {}, QStringLiteral("89"), {}}, QStringLiteral("el"));
    EXPECT_EQ(greek.name.value_or(QString()), QStringLiteral("Συμπλήρωσε όνομα"));
    EXPECT_EQ(greek.channel.value_or(QString()), QStringLiteral("Δώσε έγκυρο αριθμό καναλιού"));
}

TEST(VhfChannelFilterTest, TheQuerySearchesNameAreaChannelAndNoteButNeverTheSource)
{
    // The number 70 is placed once in a note and once in an area, so the query "70" has to look
    // beyond the channel field to find entries 2 and 3.
    const std::vector<VhfChannel> custom{
        personalVhfChannel("1", "Zea marina", "Piraeus", "9", "Call before entering"),
        personalVhfChannel("2", "Port police", "Rafina", "12", "Ch 70 DSC watch"),
        personalVhfChannel("3", "Lavrio VTS", "Attica 70", "14", ""),
    };
    const struct {
        const char* query;
        QStringList shown;
    } cases[] = {
        {"", {"16 Distress / Calling", "70 DSC Distress", "9 Zea marina", "12 Port police", "14 Lavrio VTS"}},
        {"   ", {"16 Distress / Calling", "70 DSC Distress", "9 Zea marina", "12 Port police", "14 Lavrio VTS"}},
        {"70", {"70 DSC Distress", "12 Port police", "14 Lavrio VTS"}},
        {"itu", {}},
        {"  ZEA ", {"9 Zea marina"}},
        {"piraeus", {"9 Zea marina"}},
        {"international", {"16 Distress / Calling", "70 DSC Distress"}},
        {"call", {"16 Distress / Calling", "70 DSC Distress", "9 Zea marina"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vhfNames(filterVhfChannels(QString::fromUtf8(c.query), custom)), c.shown) << c.query;
}

TEST(VhfChannelJsonTest, FiveTextMembersGoOutAndAnythingReadBackIsPersonal)
{
    const VhfChannel builtIn = builtInVhfChannels().front();
    EXPECT_EQ(
        builtIn.toJson().serialize(),
        QByteArray(
            R"({"id":"","name":"Distress / Calling","area":"International","channel":"16","note":"Voice distress, urgency, safety and calling; follow local procedures."})"));
    // Each member tests one rule: a null note becomes empty text, the number 72 becomes "72", the
    // missing id and area become empty, the source is dropped, and custom is true although the
    // text says false.
    const VhfChannel read = VhfChannel::fromJson(
        JsonValue::parse(R"({"note":null,"channel":72,"name":"Μαρίνα","source":"x","custom":false})"));
    EXPECT_EQ(
        read,
        (VhfChannel{QString(), QStringLiteral("Μαρίνα"), QString(), QStringLiteral("72"), QString(), QString(), true}));
}

// Storage writes to the shared preferences, so these tests need the environment's set-up and
// tear-down, unlike the ones above.
class VhfChannelStorageTest : public test::TestEnvironment { };

TEST_F(VhfChannelStorageTest, AnAccountTakesOverWhatWasChangedSignedOutOnce)
{
    const VhfChannelStorage signedOut{QString()};
    const VhfChannelStorage account{QStringLiteral("uid-a")};
    // Channel 1 is stored on both sides and channel 5 only in the signed-out list. The merge
    // therefore has one duplicate to drop and one entry to add.
    account.saveChannels({personalVhfChannel("1", "Own", "", "9", "")});
    account.append(JsonValue::parse(R"({"op":"delete","id":"0"})"));
    signedOut.saveChannels(
        {personalVhfChannel("1", "Own", "", "9", ""), personalVhfChannel("5", "Added offline", "", "12", "")});
    signedOut.append(JsonValue::parse(R"({"op":"put","item":{"id":"5"}})"));

    account.adoptSignedOutChanges();
    // The account's own channels stay in front and the adopted one follows. The outbox works the
    // same way: the account's delete keeps its place before the adopted put, so the operations
    // stay in order.
    EXPECT_EQ(vhfNames(account.channels().value()), QStringList({"9 Own", "12 Added offline"}));
    EXPECT_EQ(account.outbox().serialize(), QByteArray(R"([{"op":"delete","id":"0"},{"op":"put","item":{"id":"5"}}])"));
    // Adopting removes both signed-out entries, which is why it can happen only once.
    EXPECT_FALSE(Preferences::instance().contains(PreferenceKeys::vhfChannels(QString()).name));
    EXPECT_FALSE(Preferences::instance().contains(PreferenceKeys::vhfOutbox(QString()).name));

    // A second account finds nothing left to take.
    const VhfChannelStorage other{QStringLiteral("uid-b")};
    other.adoptSignedOutChanges();
    // No list at all is expected here, and this differs from an empty list. The outbox has no such
    // distinction and simply has size 0.
    EXPECT_FALSE(other.channels());
    EXPECT_EQ(other.outbox().size(), 0);

    // Stored text that is no array of objects reads as no list, an unreadable outbox as empty.
    Preferences::instance().set(PreferenceKeys::vhfChannels(QStringLiteral("uid-b")), QStringLiteral("[1]"));
    Preferences::instance().set(PreferenceKeys::vhfOutbox(QStringLiteral("uid-b")), QStringLiteral("{oops"));
    EXPECT_FALSE(other.channels());
    EXPECT_EQ(other.outbox().size(), 0);
}
