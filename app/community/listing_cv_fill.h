#pragma once

#include "app/community/listing_composer_values.h"
#include "app/core/json_value.h"
#include "app/maritime_cv/listing_options.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace pelorin {

// A seeking-work listing filled from the member's saved maritime CV. Nothing is sent anywhere;
// the member edits the result.
namespace ListingCvFill {

// The saved CV map, empty when the read fails in any way.
QCoro::Task<JsonValue> readSavedCv();

// Writes the composer's values from the CV map, labels in that language; an empty map changes
// nothing. A title the member typed is kept.
void fillFromCv(const JsonValue& cv, ListingComposerValues& values, const QString& language);

// The text's lines, trimmed and without empty ones, joined by "; ".
QString oneLine(const QString& text);
// The chosen options' labels, the custom entries and the free text, each once, joined by "; ".
QString selectedDetails(const JsonValue& cv, const QString& freeTextKey, const QString& keysKey,
                        const ListingOptions& options, const QString& language);

} // namespace ListingCvFill

} // namespace pelorin
