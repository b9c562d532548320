#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelorin {

class MarineCommunityScreen;

// Writes a new listing, edits a draft (existing) or edits a published listing (existing with
// its server id). A new listing or a draft is stored among the board's drafts; a published one
// is updated on the server and the board's posts loaded again. Failures are told on the board;
// nothing is raised. Every wait ends quietly when the board has gone.
QCoro::Task<> composeListing(MarineCommunityScreen& board, std::optional<JsonValue> existing = {},
                             std::optional<QString> publishedPostId = {});

} // namespace pelorin
