#pragma once

#include "app/community/community_post_action_rules.h"
#include "app/core/json_value.h"

#include <qcoro/qcorotask.h>

namespace pelorin {

class MarineCommunityScreen;

// What a published post's action row runs on the board. Each stops silently when the board
// went (or the account changed) during a wait; the board's list shows what changed.

// The row's control pressed for that post.
void runCommunityPostAction(MarineCommunityScreen& board, CommunityPostAction action, const JsonValue& post);

// "Delete listing?", then remove and reload; "Removal failed." when the function fails.
QCoro::Task<> removePost(MarineCommunityScreen& board, JsonValue post);
// "Block author?", then block and reload; "Blocking failed.".
QCoro::Task<> blockAuthor(MarineCommunityScreen& board, JsonValue post);
// The reason dialog; a blank or cancelled reason sends nothing. "Report submitted." or
// "Report failed."; the list is not reloaded.
QCoro::Task<> reportPost(MarineCommunityScreen& board, JsonValue post);
// Opens the tel link of the published phone; the copy dialog when nothing opened it.
QCoro::Task<> callAuthor(MarineCommunityScreen& board, JsonValue post);
// Opens the click-to-chat link with a message about the post, when its phone has enough
// digits; the copy dialog with the link when nothing opened it.
QCoro::Task<> openWhatsApp(MarineCommunityScreen& board, JsonValue post);

} // namespace pelorin
