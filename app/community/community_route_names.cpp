/*
 * Carries the arguments of the community pages through the untyped maps that routes take. Each
 * toMap has a fromMap that reads the same keys, so a key changed on one side must change on the
 * other. An optional filter that is unset is left out of the map, and its absence is what restores
 * it as unset.
 */
#include "app/community/community_route_names.h"

namespace pelorin {

// A "newJob" shows boats hiring and a "newCandidate" members seeking work. Another event type
// keeps jobs mode off and seekingWork unset, with the list still focused on the post.
MarineCommunityArguments MarineCommunityArguments::forPublication(const QString& postId, const QString& eventType)
{
    MarineCommunityArguments board;
    board.showList = true;
    board.focusPostId = postId;
    if (eventType == QLatin1String("newJob")) {
        board.jobsMode = true;
        board.seekingWork = false;
    } else if (eventType == QLatin1String("newCandidate")) {
        board.jobsMode = true;
        board.seekingWork = true;
    }
    return board;
}

QVariantMap MarineCommunityArguments::toMap() const
{
    QVariantMap map{{QStringLiteral("boatId"), boatId},
                    {QStringLiteral("boatName"), boatName},
                    {QStringLiteral("showList"), showList},
                    {QStringLiteral("jobsMode"), jobsMode}};
    if (seekingWork)
        map.insert(QStringLiteral("seekingWork"), *seekingWork);
    if (focusPostId)
        map.insert(QStringLiteral("focusPostId"), *focusPostId);
    return map;
}

MarineCommunityArguments MarineCommunityArguments::fromMap(const QVariantMap& map)
{
    // The dashboard's tiles add their boat under the same keys, with a language the board does
    // not read: it follows the current one.
    MarineCommunityArguments board;
    // A missing key reads as 0, an empty name or false, the same values a default-constructed
    // struct holds.
    board.boatId = map.value(QStringLiteral("boatId")).toLongLong();
    board.boatName = map.value(QStringLiteral("boatName")).toString();
    board.showList = map.value(QStringLiteral("showList")).toBool();
    board.jobsMode = map.value(QStringLiteral("jobsMode")).toBool();
    // Presence is tested before converting: toBool on a missing value gives false, which would
    // filter for boats hiring instead of showing both.
    if (const QVariant seeking = map.value(QStringLiteral("seekingWork")); seeking.isValid())
        board.seekingWork = seeking.toBool();
    if (const QVariant focus = map.value(QStringLiteral("focusPostId")); focus.isValid())
        board.focusPostId = focus.toString();
    return board;
}

QVariantMap CommunityInterestMembersArguments::toMap() const
{
    QVariantList list;
    // The members travel as plain variants in their order, and fromMap rebuilds them one by one.
    for (const JsonValue& member : members)
        list << member.toVariant();
    return {
        {QStringLiteral("language"), language}, {QStringLiteral("postId"), postId}, {QStringLiteral("members"), list}};
}

CommunityInterestMembersArguments CommunityInterestMembersArguments::fromMap(const QVariantMap& map)
{
    CommunityInterestMembersArguments arguments;
    arguments.language = map.value(QStringLiteral("language")).toString();
    arguments.postId = map.value(QStringLiteral("postId")).toString();
    for (const QVariant& member : map.value(QStringLiteral("members")).toList())
        arguments.members.push_back(JsonValue::fromVariant(member));
    return arguments;
}

} // namespace pelorin
