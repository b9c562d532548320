#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace pelorin::routes {

// The community board, as its hub of tiles or as a list: MarineCommunityArguments.
inline constexpr char kMarineCommunity[] = "marineCommunity";
// The moderators' list of reported posts; no arguments.
inline constexpr char kMarineCommunityModeration[] = "marineCommunityModeration";
// The members interested in one of the user's posts, as the content of a modal overlay the
// caller presents (it closes itself): CommunityInterestMembersArguments.
inline constexpr char kCommunityInterestMembers[] = "communityInterestMembers";

} // namespace pelorin::routes

namespace pelorin {

// boatId and boatName are only passed on to the boards the hub opens (0 and empty for none).
// jobsMode: crew listings only, else every category but crew. seekingWork (jobs mode): only
// members seeking work, only boats hiring, or none for both. focusPostId: at most that post.
struct MarineCommunityArguments {
    qint64 boatId = 0;
    QString boatName;
    bool showList = false;
    bool jobsMode = false;
    std::optional<bool> seekingWork;
    std::optional<QString> focusPostId;

    // The board a tapped community notification opens: the list focused on its post, in jobs
    // mode for a job or a member seeking work.
    static MarineCommunityArguments forPublication(const QString& postId, const QString& eventType);

    QVariantMap toMap() const;
    static MarineCommunityArguments fromMap(const QVariantMap& map);
    bool operator==(const MarineCommunityArguments&) const = default;
};

// The members dialog of a post: its language code (Greek for "el", else English), the post and
// the members that interestedMembers gave for it.
struct CommunityInterestMembersArguments {
    QString language;
    QString postId;
    std::vector<JsonValue> members;

    QVariantMap toMap() const;
    static CommunityInterestMembersArguments fromMap(const QVariantMap& map);
    bool operator==(const CommunityInterestMembersArguments&) const = default;
};

} // namespace pelorin
