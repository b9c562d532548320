/*
 * Ties the names of the community pages to the functions that build them, and adds the board to
 * the section table. A route is opened by name with a variant of arguments, which its factory
 * unpacks into a page. The board's section entry names its route by the same constant as the
 * registration, so the two stay in step.
 */
#include "app/community/community_routes.h"

#include "app/community/community_home_screen.h"
#include "app/community/community_interest_members.h"
#include "app/community/community_onboarding_screen.h"
#include "app/community/community_route_names.h"
#include "app/community/marine_community_moderation_screen.h"
#include "app/community/marine_community_screen.h"
#include "app/ui/root_navigator.h"
#include "app/ui/route_names.h"
#include "app/ui/section_table.h"

namespace pelorin {

void registerCommunityRoutes()
{
    // The section entry added next carries default arguments: boat 0, an empty boat name and both
    // flags false, with no key for the two optional filters.
    RootNavigator::instance().registerRoute(QLatin1String(routes::kMarineCommunity), &MarineCommunityScreen::fromRoute);
    // The dashboard's boat goes with it; the hub opens (list form and jobs mode off).
    SectionTable::instance().add({QStringLiteral("listingsDiscussions"),
                                  QStringLiteral("communityBoard"),
                                  QLatin1String(routes::kMarineCommunity),
                                  MarineCommunityArguments{}.toMap(),
                                  QStringLiteral("Αγγελίες & συζητήσεις"),
                                  QStringLiteral("Listings & discussions"),
                                  {}});
    RootNavigator::instance().registerRoute(QLatin1String(routes::kMarineCommunityModeration),
                                            &MarineCommunityModerationScreen::fromRoute);
    // The dialog takes separate values, so this factory unpacks the map itself. Arguments that are
    // not a map convert to an empty one and give a dialog with no members and an empty post id.
    RootNavigator::instance().registerRoute(QLatin1String(routes::kCommunityInterestMembers),
                                            [](const QVariant& arguments) {
        CommunityInterestMembersArguments members = CommunityInterestMembersArguments::fromMap(arguments.toMap());
        // The unpacked struct is a local of this call, so its list and post id can be moved out.
        return new CommunityInterestMembersDialog(members.language, std::move(members.members),
                                                  std::move(members.postId));
    });
    RootNavigator::instance().registerRoute(QLatin1String(routes::kCommunityHome), &CommunityHomeScreen::fromRoute);
    RootNavigator::instance().registerRoute(QLatin1String(routes::kCommunityOnboarding),
                                            &CommunityOnboardingScreen::fromRoute);
}

} // namespace pelorin
