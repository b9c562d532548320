/*
 * One shared notifier, built on the first call, through which separate boards signal one another.
 */
#include "app/community/community_board_notices.h"

namespace pelorin {

CommunityBoardNotices& CommunityBoardNotices::instance()
{
    static CommunityBoardNotices notices;
    return notices;
}

} // namespace pelorin
