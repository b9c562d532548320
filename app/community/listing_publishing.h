#pragma once

#include "app/core/json_value.h"

#include <qcoro/qcorotask.h>

namespace pelorin {

class MarineCommunityScreen;

// The board's roads from a saved listing to the public board and back. Publishing and
// deleting ask first, stop silently when the board went (or the account changed) during a
// wait, and keep the draft.

// "Publish publicly?", then publish with the draft's id as the request id, reload, and say
// whether the listing is not visible yet, hidden by the filters, published or already was.
QCoro::Task<> publishDraft(MarineCommunityScreen& board, JsonValue draft);
// "Delete saved listing?" with the draft's title, then store the drafts without it.
QCoro::Task<> deleteDraft(MarineCommunityScreen& board, JsonValue draft);
// The composer on one's own published post (its id, title, body, category and specialty as
// texts); the composer updates the post. Nothing when the post's id is not a text.
QCoro::Task<> editPost(MarineCommunityScreen& board, JsonValue post);

} // namespace pelorin
