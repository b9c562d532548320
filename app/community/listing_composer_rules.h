#pragma once

#include "app/community/community_board_filter.h"
#include "app/community/listing_composer_values.h"
#include "app/core/json_value.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace pelorin {

// What the composer reads of the board it was opened from.
struct ListingComposerBoard {
    bool jobsMode = false;
    // true: seeking work, false: seeking crew, none: both.
    std::optional<bool> seekingWork;
    std::optional<QString> categoryFilter;
};

// What Save's checks gave: the first failure's message and the field it is about, else the
// body written. The field: "location", "title", "description", or a crew detail field's Greek
// label.
struct ListingComposerCheck {
    std::optional<QString> error;
    QString body;
    QString field;
};

// The composer's opening and saving rules, apart from its dialog.
namespace ListingComposerRules {

// The values before the dialog shows: the category by the board's rules, the body read back
// unless the listing is a discussion, a specialty only when the category holds it.
ListingComposerValues opening(const std::optional<JsonValue>& existing, const ListingComposerBoard& board);
// A new listing on the crew page, unless it seeks crew, reads the saved CV before it shows.
bool readsCvFirst(const ListingComposerBoard& board, bool editing);

// Whether the saved CV read gave a map with anything in it.
bool hasCv(const JsonValue& cv);

// The chosen category, with the specialty cleared.
void chooseCategory(ListingComposerValues& values, const QString& category);
// The chosen vessel type and size, and the vessel text their labels make.
void chooseVessel(ListingComposerValues& values, const QString& typeKey, const QString& sizeKey,
                  const QString& language);
// Adds the key at the end of the selection or removes it.
void tick(QStringList& selection, const QString& key, bool on);

// The checks in order, the body written on the way.
ListingComposerCheck check(const ListingComposerValues& values, const QString& language);

// The listing map: id, category, specialty, title, body, updatedAt. A new listing's id is the
// time in microseconds since the epoch; updatedAt is local time without a zone.
JsonValue resultMap(const ListingComposerValues& values, const QString& body, const std::optional<QString>& existingId,
                    const QDateTime& now);
// The drafts with the saved one in place of the draft of its id, else first.
std::vector<JsonValue> placeDraft(std::vector<JsonValue> drafts, const JsonValue& saved);

// The days a listing's dates are picked from: a year back to ten years on.
CommunityDateRange datesBounds(QDate today);
// "d/m/yyyy - d/m/yyyy", no leading zeros.
QString datesText(const CommunityDateRange& range);

// "3 selected", or the Greek count of certificates or of languages.
QString certificatesCount(int count, const QString& language);
QString languagesCount(int count, const QString& language);

} // namespace ListingComposerRules

} // namespace pelorin
