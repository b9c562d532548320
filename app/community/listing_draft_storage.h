#pragma once

#include "app/core/json_value.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelorin {

// One draft's record: when it last changed (microseconds since the epoch) and the draft, an
// object of texts, or none once deleted (so the deletion outlives older copies elsewhere).
struct ListingDraftEntry {
    qint64 changedAt = 0;
    std::optional<JsonValue> draft;
};

// Draft id to entry, in insertion order: the encoded text depends on it.
using ListingDraftEntries = std::vector<std::pair<QString, ListingDraftEntry>>;

// The listing drafts of an account in the preferences, and for a signed-in user merged with a
// private drive snapshot so that drafts and deletions travel between machines. Every operation
// runs on one chain, after the previous one has ended; a failure never blocks the next.
class ListingDraftStorage {
public:
    // The signed-in uid, or "guest": the part of the drafts' preference keys
    // (PreferenceKeys::listingDrafts; the legacy key is read only while that one is absent).
    static QString accountKey();

    // The visible drafts (objects of texts), newest id first.
    static QCoro::Task<std::vector<JsonValue>> readLocal(QString accountKey);
    // Records what changed between the board's previous list and the new one.
    static QCoro::Task<std::vector<JsonValue>> saveLocal(QString accountKey, std::vector<JsonValue> previous,
                                                         std::vector<JsonValue> next);
    // Merges with the drive snapshot (newer change wins, a tie keeps the drive's) and writes both.
    static QCoro::Task<std::vector<JsonValue>> sync(QString uid, QString email);

    // The entries as text, in their order.
    static QByteArray encode(const ListingDraftEntries& entries);
    // Throws FormatError with the user's text when the value is not a valid entry map.
    static ListingDraftEntries decode(const JsonValue& value);

    static void resetForTesting();
};

} // namespace pelorin
