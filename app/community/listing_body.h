#pragma once

#include "app/community/listing_composer_values.h"
#include "app/core/json_value.h"

#include <QString>
#include <optional>

namespace pelorin {

// A listing's structured fields travel inside its body as Greek-labelled lines in front of the
// description; option values carry the writer's labels, the employment type always the Greek one.
namespace ListingBody {

inline const QString kSeekingWorkLine = QStringLiteral("Αγγελία: Αναζητώ εργασία");
inline const QString kAvailabilityLabel = QStringLiteral("Δημόσιες διαθέσιμες ημέρες");
inline const QString kAreaLabel = QStringLiteral("Περιοχή");
inline const QString kVesselLabel = QStringLiteral("Σκάφος");
inline const QString kEmploymentLabel = QStringLiteral("Απασχόληση");
inline const QString kDatesLabel = QStringLiteral("Ημερομηνίες");
inline const QString kPayLabel = QStringLiteral("Αμοιβή");
inline const QString kCertificatesLabel = QStringLiteral("Απαιτούμενα πιστοποιητικά");
inline const QString kLanguagesLabel = QStringLiteral("Απαιτούμενες γλώσσες");
// The longest body the composer accepts, in UTF-16 code units.
constexpr qsizetype kMaxLength = 2000;

// The body text of the composer's values, option labels in that language.
QString write(const ListingComposerValues& values, const QString& language);
// The composer's values after opening on a body: `values` brings the category and the detail
// fields the composer shows; everything the body names is set from it.
ListingComposerValues read(const QString& body, ListingComposerValues values);

bool fits(const QString& body);

// The trimmed value of the post's first body line "label: ...", or empty.
QString postField(const JsonValue& post, const QString& label);
// The body without its availability line.
QString visibleListingBody(const QString& body);

struct ListedArea {
    QString key;
    QString label;
};
// The area whose label is the location, or begins it before " / ".
std::optional<ListedArea> listedArea(const QString& location);

} // namespace ListingBody

} // namespace pelorin
