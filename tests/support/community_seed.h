#pragma once

#include "tests/support/cloud_server.h"

#include <QString>

namespace pelorin::test {

// A published community post of another account, for tests that seed the post's notification
// events straight into the server's store (events of posts gone are not listed).
inline void seedPublishedCommunityPost(CloudServer& server, const QString& postId)
{
    server.service().store().withDatabase([&](Database& db) {
        db.execute(
            QStringLiteral(
                "INSERT OR IGNORE INTO community_posts (id, author_uid, request_id, category, specialty, title,"
                " body, status, created_ms, updated_ms) VALUES (?1, 'seeded-author', ?1, 'crew', '', 'Seeded', '',"
                " 'published', 0, 0)"),
            {postId});
    });
}

} // namespace pelorin::test
