#include "cloud/functions/marine_community_functions.h"
#include "tests/cloud/marine_community_fixture.h"

#include <algorithm>
#include <set>
#include <vector>

namespace pelorin::test {

using cloud::Json;

class MarineCommunityNotificationsTest : public MarineCommunityTest {
protected:
    qint64 rows(const char* table)
    {
        return server->service().store().withDatabase([&](Database& db) {
            return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
        });
    }
    Json events(const IdentitySession& who) { return result(who, {{"op", "notifications"}}).at("events"); }
};

TEST_F(MarineCommunityNotificationsTest, EveryMembersEventsStayWithinTheLimitWhileStorageGrowsWithPostsAlone)
{
    std::vector<IdentitySession> writers{author, admiral};
    for (int i = 0; i < 3; ++i)
        writers.push_back(signIn("writer" + std::to_string(i) + "@example.com"));
    std::vector<IdentitySession> readers{member, moderator};
    for (int i = 0; i < 3; ++i)
        readers.push_back(signIn("reader" + std::to_string(i) + "@example.com"));
    // Served before the first post, so every post is news to them.
    for (const IdentitySession& reader : readers)
        result(reader, {{"op", "list"}});

    const int limit = cloud::MarineCommunityFunctions::kNotificationLimit;
    // Enough posts that even a writer, who never hears of their own, reaches the limit.
    const int rounds = limit / int(writers.size() - 1) + 2;
    std::vector<std::string> posts;
    for (int round = 0; round < rounds; ++round) {
        time().advance(std::chrono::seconds(61));
        for (size_t w = 0; w < writers.size(); ++w) {
            const Json draftData = draft(QStringLiteral("r%1w%2").arg(round).arg(w).toStdString(),
                                         QStringLiteral("Post %1").arg(posts.size()).toStdString());
            posts.push_back(result(writers[w], draftData).at("id"));
        }
    }
    EXPECT_EQ(rows("community_events"), 0);
    EXPECT_EQ(rows("community_post_reads"), 0);

    // The newest posts, whole rounds of them, up to the limit.
    ASSERT_EQ(limit % int(writers.size()), 0);
    const std::set<std::string> newest(posts.end() - limit, posts.end());
    for (const IdentitySession& reader : readers) {
        SCOPED_TRACE(reader.uid);
        const Json listed = events(reader);
        ASSERT_EQ(int(listed.size()), limit);
        std::set<std::string> postIds;
        for (const Json& event : listed) {
            EXPECT_EQ(event.at("type"), "newJob");
            EXPECT_EQ(event.at("read"), false);
            postIds.insert(event.at("postId").get<std::string>());
        }
        EXPECT_EQ(postIds, newest);
    }
    // A writer hears of the others' posts, never of their own.
    const Json writerEvents = events(writers.back());
    EXPECT_EQ(int(writerEvents.size()), limit);
    for (size_t w = 0; w < writers.size(); ++w) {
        const std::string own = posts[posts.size() - writers.size() + w];
        const bool listed = std::any_of(writerEvents.begin(), writerEvents.end(),
                                        [&](const Json& event) { return event.at("postId") == own; });
        EXPECT_EQ(listed, w != writers.size() - 1) << w;
    }

    // Read marks are the reader's own.
    const Json first = events(member).at(0);
    ASSERT_EQ(result(member, {{"op", "markNotificationRead"}, {"eventId", first.at("id")}}), Json::object());
    EXPECT_EQ(events(member).at(0).at("read"), true);
    EXPECT_EQ(events(moderator).at(0), first);
    EXPECT_EQ(rows("community_post_reads"), 1);
    EXPECT_EQ(outcome(call(writers.back(), {{"op", "markNotificationRead"}, {"eventId", "post:" + posts.back()}})),
              "NOT_FOUND");
    EXPECT_EQ(outcome(call(member, {{"op", "markNotificationRead"}, {"eventId", "post:no-such-post"}})), "NOT_FOUND");

    // An interest is the one event stored, for the post's author alone: a second after the last
    // posts, so it is the newest (events of one moment have no order of their own).
    const std::string authorsPost = posts[posts.size() - writers.size()];
    time().advance(std::chrono::seconds(1));
    result(member,
           {{"op", "interestWithContact"}, {"postId", authorsPost}, {"name", "Vasilis"}, {"phone", "+306911112222"}});
    EXPECT_EQ(rows("community_events"), 1);
    const Json authorEvents = events(author);
    ASSERT_EQ(int(authorEvents.size()), limit + 1);
    EXPECT_EQ(authorEvents.at(0).at("type"), "interest");
    EXPECT_EQ(authorEvents.at(0).at("postId"), authorsPost);
    EXPECT_EQ(int(events(member).size()), limit);
}

// The bound is per kind: new posts never push out an interest, and an unread interest outlasts
// newer ones already read, until it is read itself.
TEST_F(MarineCommunityNotificationsTest, AnUnreadInterestOutlastsAHundredNewerPostsAndNewerReadInterests)
{
    const int limit = cloud::MarineCommunityFunctions::kNotificationLimit;
    const std::string postId = publish("skipper-wanted");
    result(member,
           {{"op", "interestWithContact"}, {"postId", postId}, {"name", "Vasilis"}, {"phone", "+306911112222"}});
    // Several writers, so that the hundred posts take less than the tokens' hour.
    std::vector<IdentitySession> writers{moderator, admiral};
    for (int i = 0; i < 3; ++i)
        writers.push_back(signIn("writer" + std::to_string(i) + "@example.com"));
    for (int i = 0; i <= limit; ++i) {
        if (i % int(writers.size()) == 0)
            time().advance(std::chrono::seconds(61));
        result(writers[size_t(i) % writers.size()], draft("newer-" + std::to_string(i)));
    }
    const Json listed = events(author);
    ASSERT_EQ(int(listed.size()), limit + 1);
    const Json interest = listed.back();
    EXPECT_EQ(interest.at("type"), "interest");
    EXPECT_EQ(interest.at("postId"), postId);
    EXPECT_EQ(interest.at("interestUid"), member.uid);
    EXPECT_EQ(interest.at("read"), false);
    const auto interestListed = [&] {
        const Json now = events(author);
        return std::any_of(now.begin(), now.end(),
                           [&](const Json& event) { return event.at("id") == interest.at("id"); });
    };

    // A hundred newer interests, already read.
    server->service().store().withDatabase([&](Database& db) {
        const qint64 later = time().nowUtc().toMSecsSinceEpoch();
        for (int i = 0; i < limit; ++i)
            db.execute(
                QStringLiteral("INSERT INTO community_events (id, recipient_uid, type, post_id, post_title,"
                               " interest_uid, read, created_ms) VALUES (?, ?, 'interest', ?, 'Skipper', ?, 1, ?)"),
                {QStringLiteral("read-%1").arg(i), QString::fromStdString(author.uid), QString::fromStdString(postId),
                 QStringLiteral("reader-%1").arg(i), later + i});
    });
    EXPECT_TRUE(interestListed());
    EXPECT_EQ(int(events(author).size()), 2 * limit);

    ASSERT_EQ(result(author, {{"op", "markNotificationRead"}, {"eventId", interest.at("id")}}), Json::object());
    EXPECT_FALSE(interestListed());
}

TEST_F(MarineCommunityNotificationsTest, AFileWithEveryPostCopiedToEveryMemberKeepsWhatWasReadAndDropsTheCopies)
{
    const std::string postId = publish("before-upgrade");
    server->service().store().withDatabase([&](Database& db) {
        // As an earlier server left it: one stored event per member and post.
        for (const auto& [uid, read] : {std::pair{member.uid, 1}, std::pair{moderator.uid, 0}}) {
            db.execute(QStringLiteral("INSERT OR IGNORE INTO community_members (uid, first_served_ms) VALUES (?, 0)"),
                       {QString::fromStdString(uid)});
            db.execute(
                QStringLiteral(
                    "INSERT INTO community_events (id, recipient_uid, type, post_id, post_title, read, created_ms)"
                    " VALUES (?, ?, 'newJob', ?, 'Deckhand wanted', ?, 0)"),
                {QStringLiteral("old-%1").arg(QString::fromStdString(uid)), QString::fromStdString(uid),
                 QString::fromStdString(postId), read});
        }
        // Such a file had no layout version either.
        db.setUserVersion(0);
    });
    result(member,
           {{"op", "interestWithContact"}, {"postId", postId}, {"name", "Vasilis"}, {"phone", "+306911112222"}});
    server->restart();

    EXPECT_EQ(rows("community_events"), 1);
    const Json memberEvents = events(member);
    ASSERT_EQ(memberEvents.size(), 1u) << memberEvents.dump();
    EXPECT_EQ(memberEvents[0],
              (Json{{"id", "post:" + postId},
                    {"type", "newJob"},
                    {"postId", postId},
                    {"postTitle", "Deckhand wanted"},
                    {"read", true},
                    {"interestUid", nullptr}}));
    EXPECT_EQ(events(moderator).at(0).at("read"), false);
    EXPECT_EQ(events(author).at(0).at("type"), "interest");
    // Opening the upgraded file again changes nothing.
    server->restart();
    EXPECT_EQ(events(member), memberEvents);
}

} // namespace pelorin::test
