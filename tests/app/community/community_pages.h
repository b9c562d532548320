#pragma once

#include "app/community/community_routes.h"
#include "app/community/listing_draft_storage.h"
#include "app/core/language_controller.h"
#include "app/ui/dialogs.h"
#include "app/ui/root_navigator.h"
#include "app/ui/section_table.h"
#include "tests/app/ui/theme_switch_check.h"
#include "tests/app/ui/ui_test_support.h"

#include <QWidget>

namespace pelorin::test {

// The community routes over a plain root page of the default window size, as the community
// pages' tests open them.
inline void showCommunityRoot()
{
    ListingDraftStorage::resetForTesting();
    registerCommunityRoutes();
    RootNavigator::instance().resize(1280, 720);
    RootNavigator::instance().setRoot(new QWidget);
    RootNavigator::instance().show();
}

// What the pages leave behind: the navigator with its pages, dialogs, language, theme, the
// section table and the drafts' storage.
inline void resetCommunityPages()
{
    runDeferredDeletes();
    RootNavigator::resetForTesting();
    Dialogs::resetForTesting();
    LanguageController::resetForTesting();
    SectionTable::resetForTesting();
    resetTheme();
    ListingDraftStorage::resetForTesting();
}

} // namespace pelorin::test
