#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

namespace pelorin::routes {

// The community board, as its hub of tiles or as a list: MarineCommunityArguments.
inline constexpr char kMarineCommunity[] = "marineCommunity";
// The local directory of marine services; no arguments.
inline constexpr char kMarineServices[] = "marineServices";
// The moderators' list of reported posts; no arguments.
inline constexpr char kMarineCommunityModeration[] = "marineCommunityModeration";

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

} // namespace pelorin
