#pragma once

#include "app/core/json_value.h"

#include <qcoro/qcorotask.h>

namespace pelorin {

class MarineCommunityScreen;

// The board's roads from a saved listing to the public board and back. Each asks first, stops
// silently when the board went (or the account changed) during a wait, and keeps the draft.

// "Publish publicly?", then publish with the draft's id as the request id, reload, and say
// whether the listing is not visible yet, hidden by the filters, published or already was.
QCoro::Task<> publishDraft(MarineCommunityScreen& board, JsonValue draft);
// "Delete saved listing?" with the draft's title, then store the drafts without it.
QCoro::Task<> deleteDraft(MarineCommunityScreen& board, JsonValue draft);

} // namespace pelorin
