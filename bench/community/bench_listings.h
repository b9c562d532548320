#pragma once

#include "app/community/listing_composer_values.h"

#include <QString>

namespace pelorin::bench {

// What one bench listing is: a seeking-work or offering crew listing, or another category's.
enum class BenchListingKind { SeekingWork, CrewOffer, Other };

// The composer's start for a category: a crew listing shows every crew detail field.
ListingComposerValues benchComposerStart(const QString& category);

// Listing number i of that kind as the composer fills it, varied by i: area, marina, vessel,
// dates, pay and a two-line description; a seeking-work one with an employment type, experience
// and, when withCalendar, a year's availability from December 2026; a crew offer with
// certificates, a language and places.
ListingComposerValues benchListingValues(int i, BenchListingKind kind, const QString& category,
                                         bool withCalendar = true);

} // namespace pelorin::bench
