#pragma once

#include "app/community/community_board_model.h"
#include "app/community/community_route_names.h"
#include "app/community/community_routes.h"
#include "app/community/listing_draft_storage.h"
#include "app/community/marine_community_screen.h"
#include "app/marine_services/marine_services_routes.h"
#include "app/maritime_cv/maritime_cv_routes.h"
#include "app/ui/root_navigator.h"
#include "app/ui/section_table.h"
#include "tests/app/ui/ui_test_support.h"

#include <QWidget>
#include <optional>

namespace pelorin::test {

// The community routes over a plain root page, as the community pages' tests open them.
inline void showCommunityRoot()
{
    ListingDraftStorage::resetForTesting();
    registerCommunityRoutes();
    registerMarineServicesRoutes();
    registerMaritimeCvRoutes();
    RootNavigator::instance().setRoot(new QWidget);
    RootNavigator::instance().show();
}

// What the pages leave behind beyond a screen test's own state, once they are closed: the
// section table and the drafts' storage.
inline void resetCommunityPages()
{
    SectionTable::resetForTesting();
    ListingDraftStorage::resetForTesting();
}

// The board's list form, in jobs mode or not, with that seeking-work filter.
inline MarineCommunityArguments boardList(bool jobsMode = false, std::optional<bool> seekingWork = std::nullopt)
{
    MarineCommunityArguments arguments;
    arguments.showList = true;
    arguments.jobsMode = jobsMode;
    arguments.seekingWork = seekingWork;
    return arguments;
}

// Waits for the board's start-up loads (posts, drafts and their sync) to end.
inline bool boardSettled(MarineCommunityScreen* screen)
{
    return waitUntil([&] {
        CommunityBoardModel& model = screen->model();
        return !model.loadingPosts() && !model.loadingDrafts() && !model.syncingDrafts();
    });
}

} // namespace pelorin::test
